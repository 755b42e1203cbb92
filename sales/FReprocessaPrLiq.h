#pragma once

#include "framework/UFMdiChild.h"

class QLabel;
class TKxButton;

// The maintenance command "Reprocessar Preço Líquido": recomputes every open
// order item and stores its net value, with the progress overlay over the
// screen while it runs. It asks nothing first: the values it writes are
// derived from the orders and may be recomputed at any time.
class TfrmReprocessaPrLiq : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmReprocessaPrLiq(QWidget* owner);

    // Adds the screen to the main window's Ferramentas menu; called once at start-up.
    static void Registrar();
    // Brings the screen of the main window to the front, or opens it.
    static void Abrir(QWidget* mainWindow);

    void ReprocessarPrecoLiquido();

    QLabel* lbExplicacao;
    QLabel* lbResultado;
    QWidget* pnBotoes;
    TKxButton* btReprocessaPrLiq;
    TKxButton* btFechar;
};
