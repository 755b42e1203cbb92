#pragma once

#include "framework/UFMdiChild.h"
#include "services/reports/DmFastReport.h"

#include <QDialog>

class KReportView;
class QAction;

// The preview: pages, printing through the print dialog, the exports, the
// e-mail, and (while designing, for an authorised user) the sort dialog.
class TfrmPreviewRelatorio : public QDialog {
    Q_OBJECT
public:
    TfrmPreviewRelatorio(TdmFastReport& dm, TRelatorioGerado& relatorio, QWidget* parent);
    KReportView* View() const { return m_view; }
    void Exportar(const QString& tipo, const QString& arquivo);

private:
    void mostrar(TRelatorioGerado& relatorio);
    void ordenar();
    TdmFastReport& m_dm;
    TRelatorioGerado* m_relatorio;
    std::unique_ptr<TRelatorioGerado> m_refeito; // after a new order
    KReportView* m_view;
};

// The window's answers to the manager: its dialogs, preview and designer.
class TRelatorioUiJanela : public TRelatorioUi {
public:
    explicit TRelatorioUiJanela(QWidget* owner) : m_owner(owner) {}
    int Escolher(TdmFastReport& dm, QVector<TRelatorioListado>& lista) override;
    void Visualizar(TdmFastReport& dm, TRelatorioGerado& relatorio) override;
    void Projetar(TdmFastReport& dm) override;
    int EscolherSalvar() override;
    std::optional<QString> Descrever(const QString& atual, const QStringList& existentes) override;

private:
    QWidget* m_owner;
};

// What the caption menu's "Gerenciador de Relatórios" opens: the manager
// of the screen's key over the boxes this conveyor read today.
class TfrmGerenciadorRelatorios : public TfMdiChild {
    Q_OBJECT
public:
    TfrmGerenciadorRelatorios(QWidget* owner, const QString& formulario);
    int exec() override;
    // The manager's loop with the given answers (exec gives the window's).
    void Executar(TRelatorioUi& ui);

private:
    QString m_formulario;
};

namespace Relatorios {
// Registers the manager with the caption menu and the printer model with
// the Ferramentas menu.
void Registrar();
} // namespace Relatorios
