#pragma once

#include "framework/UFMdiChild.h"
#include "framework/VersionLog.h"

#include <QTextBrowser>

class QGroupBox;
class QLabel;
class TClientDataSet;
class TDBGrid;
class TKxButton;
class TKxEdit;

// Shows release notes that come from the network: its document loads
// nothing they name, neither remote nor local (images, style sheets), and
// only http(s) links go, to the desktop's handler.
class TNotasBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TNotasBrowser(QWidget* parent = nullptr);

private:
    void linkClicked(const QUrl& url);
};

// The version history of a screen ("Log de Alterações" of the caption
// menu): the releases the maker's service lists for the screen that concern
// this installation, the newer ones than the running program in red, the
// notes of the selected one, a filter on the notes. It only reads.
class TfrmLogAtuAplic : public TfMdiChild {
    Q_OBJECT
public:
    // Asks the service for the screen's releases, the owner disabled
    // meanwhile; raises what the service or its reply raise (no dialog then).
    TfrmLogAtuAplic(QWidget* owner, const QString& produto, const QString& tela);

    // The caption menu opens it by class name: called once at start-up.
    static void Registrar();

    TClientDataSet* cdsLog;
    QGroupBox* gbAtualizacoes;
    TDBGrid* dbgLog;
    QGroupBox* gbDescricao;
    TNotasBrowser* wbDescricao;
    QGroupBox* gbFiltro;
    QLabel* lbDescAtu;
    TKxEdit* edDescAtu;
    TKxButton* btFiltrar;
    QLabel* lbAviso;
    QWidget* pnBotoes;
    TKxButton* btFechar;

private:
    void criar();
    void Carregar(const QVector<TVersaoAplic>& versoes);
    void btFecharClick();
    void btFiltrarClick();
    void dbgLogTitleClick(int column);
    void cdsLogAfterScroll();
    void ajustarColunas();

    int m_release; // the running program's: newer versions are red
};
