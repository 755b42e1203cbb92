#pragma once

#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class TSQLQuery;
class TdmIcones;

// The main window: an MDI frame, pale green, opened maximized. Its
// creation starts the system (context, connections, data modules), makes
// the icon module and probes the database; a database that cannot be
// reached is reported and the window opens without it. Its one menu,
// Ferramentas, brings the station window back when it was closed and opens
// the screens the feature folders registered (framework/ToolsMenu.h).
class TfrmPrinc : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* Titulo = "Atualização da Produção";

    explicit TfrmPrinc(QWidget* parent = nullptr);

    // Comes to the front, as a second copy of the program asks.
    void TrazerParaFrente();

    QMdiArea* mdiArea;
    QMenu* mmFerramentas;
    QAction* mmAtuEtiqCxCol;
    TSQLQuery* sqlConfig;
    TdmIcones* dmIcones = nullptr;

private:
    void addRegisteredTools();
    void FormCreate();
};
