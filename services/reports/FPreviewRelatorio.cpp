/*
 * Builds the windows the report manager drives: the preview dialog, the window-side answers of
 * TRelatorioUi, and the manager screen over the boxes read today. TfrmGerenciadorRelatorios::exec
 * hands a TRelatorioUiJanela to Executar, which opens the day's query, sets up a local
 * TdmFastReport and calls Imprimir; the manager then calls back into Escolher, Visualizar,
 * Projetar, EscolherSalvar and Descrever. The preview keeps a pointer to the report it shows and,
 * after a new sort order, owns the regenerated report itself.
 */
#include "services/reports/FPreviewRelatorio.h"

#include "components/Application.h"
#include "core/AppFolder.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/Statements.h"
#include "framework/DialogRegistry.h"
#include "framework/ToolsMenu.h"
#include "services/mail/EnvioRelatorio.h"
#include "services/reports/FReportDialogs.h"

#include <KReportDesigner>
#include <KReportView>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The boxes this conveyor read today, with each order's total of pairs.
const QString kCaixasDoDia = QStringLiteral(
    "select CX.PEDIDO_CX as PEDIDO, CX.CODIGO_CX as CAIXA, CX.QTDEPAR_CX as PARES, CX.DTATUALIZ_CX as LIDA, "
    "sum(CX.QTDEPAR_CX) over (partition by CX.PEDIDO_CX) as TOTAL_PEDIDO "
    "from CODCXCOLET CX where CX.DTATUALIZ_CX >= :DTINI and CX.DTATUALIZ_CX < :DTFIM and CX.ESTEIRA_CX = "
    ":ESTEIRA "
    "order by CX.PEDIDO_CX, CX.CODIGO_CX");

} // namespace

TfrmPreviewRelatorio::TfrmPreviewRelatorio(TdmFastReport& dm, TRelatorioGerado& relatorio, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_relatorio(&relatorio), m_view(new KReportView(this)) {
    setObjectName(QStringLiteral("frmPreviewRelatorio"));
    setWindowTitle(dm.Descricao());
    auto* bar = new QToolBar(this);
    // Adds a toolbar action whose slot runs inside TApplication::Guard; it captures bar by
    // reference, so it is only usable while the constructor runs, and it returns the action so the
    // sort action can be hidden.
    const auto action = [&](const char* name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot] { TApplication::Guard([&] { slot(); }); });
        return a;
    };
    action("acImprimir", QStringLiteral("Imprimir"), [this] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            m_relatorio->Imprimir(printer);
    });
    const struct {
        const char* name;
        const char* tipo;
        const char* filtro;
    } exports[] = {{"acPdf", "PDF", "PDF (*.pdf)"},
                   {"acHtml", "HTML", "HTML (*.html)"},
                   {"acCsv", "CSV", "CSV (*.csv)"},
                   {"acTexto", "Texto", "Texto (*.txt)"}};
    // Each entry is copied into its slot and points only at string literals, so it outlives the
    // array; the type text is both the caption and what Exportar dispatches on, and a cancelled
    // save dialog gives an empty name that exports nothing.
    for (const auto& e : exports)
        action(e.name, QLatin1String(e.tipo), [this, e] {
            const QString arquivo =
                Dialogs::SaveFileName(QStringLiteral("Exportar"), QString(), QLatin1String(e.filtro));
            if (!arquivo.isEmpty())
                Exportar(QLatin1String(e.tipo), arquivo);
        });
    // ExportarEmail runs in both branches; with EmailPadrao the PDF path goes to
    // Mail::EnviarRelatorioPorEmail, otherwise to the desktop mail program, and only a non-empty
    // answer from that is shown as an error.
    action("acEmail", QStringLiteral("E-mail"), [this] {
        const QString pdf = m_dm.ExportarEmail(*m_relatorio);
        if (m_dm.EmailPadrao()) {
            Mail::EnviarRelatorioPorEmail(this, pdf);
        } else if (const QString erro = m_dm.EntregarAoProgramaDeEmail(pdf); !erro.isEmpty()) {
            Dialogs::Error(erro);
        }
    });
    QAction* ordem = action("acOrdenar", QStringLiteral("Ordenar"), [this] { ordenar(); });
    // PodeAlterarOrdem is read once, when the window opens.
    ordem->setVisible(m_dm.PodeAlterarOrdem());
    bar->addSeparator();
    action("acAnterior", QStringLiteral("<"), [this] { m_view->moveToPreviousPage(); });
    action("acProxima", QStringLiteral(">"), [this] { m_view->moveToNextPage(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_view);
    resize(900, 700);
    mostrar(relatorio);
}

void TfrmPreviewRelatorio::mostrar(TRelatorioGerado& relatorio) {
    m_relatorio = &relatorio;
    m_view->setDocument(relatorio.Documento());
    m_view->moveToFirstPage();
}

// Any type other than PDF, HTML and CSV falls through to the text export, so "Texto" needs no
// branch of its own; only PDF takes the embedded-fonts setting.
void TfrmPreviewRelatorio::Exportar(const QString& tipo, const QString& arquivo) {
    if (tipo == QLatin1String("PDF"))
        m_relatorio->ExportarPdf(arquivo, m_dm.EmbutirFontesPdf());
    else if (tipo == QLatin1String("HTML"))
        m_relatorio->ExportarHtml(arquivo);
    else if (tipo == QLatin1String("CSV"))
        m_relatorio->ExportarCsv(arquivo);
    else
        m_relatorio->ExportarTexto(arquivo);
}

// A cancelled dialog leaves data and preview untouched. On OK the order is applied to the data set
// and the layout is run again; m_refeito owns the new report so the pointer mostrar keeps stays
// valid, while the first report remains the caller's.
void TfrmPreviewRelatorio::ordenar() {
    TfrmOrdenacaoRelatorio dialog(m_dm, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_dm.AlterarOrdem(dialog.Conjunto(), dialog.Ordem());
    m_refeito = m_dm.Gerar();
    mostrar(*m_refeito);
}

int TRelatorioUiJanela::Escolher(TdmFastReport& dm, QVector<TRelatorioListado>& lista) {
    TfrmFastRepSelec dialog(dm, lista, m_owner);
    dialog.exec();
    return dialog.Codigo();
}

void TRelatorioUiJanela::Visualizar(TdmFastReport& dm, TRelatorioGerado& relatorio) {
    TfrmPreviewRelatorio preview(dm, relatorio, m_owner);
    preview.exec();
}

// The designer works on the loaded layout's content inside a modal window on the stack; its Salvar
// hands the designer's current document to the manager, and Visualizar shows a nested preview
// whose report lives until that preview closes.
void TRelatorioUiJanela::Projetar(TdmFastReport& dm) {
    QDialog window(m_owner);
    window.setObjectName(QStringLiteral("frmDesignerRelatorio"));
    window.setWindowTitle(dm.Descricao());
    auto* designer = new KReportDesigner(&window, dm.Leiaute().Conteudo());
    designer->setObjectName(QStringLiteral("designer"));
    auto* bar = new QToolBar(&window);
    QAction* salvar = bar->addAction(QStringLiteral("Salvar"));
    salvar->setObjectName(QStringLiteral("acSalvar"));
    QAction* visualizar = bar->addAction(QStringLiteral("Visualizar"));
    visualizar->setObjectName(QStringLiteral("acVisualizar"));
    QObject::connect(salvar, &QAction::triggered, &window,
                     [&dm, designer] { TApplication::Guard([&] { dm.Salvar(designer->document()); }); });
    QObject::connect(visualizar, &QAction::triggered, &window, [this, &dm] {
        TApplication::Guard([&] {
            std::unique_ptr<TRelatorioGerado> relatorio = dm.Gerar();
            Visualizar(dm, *relatorio);
        });
    });
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    layout->addWidget(designer);
    window.resize(1000, 750);
    window.exec();
}

// TfrmFastRepSalvar closes only through its OK button, so Opcao holds the radio choice: 0 save, 1
// new, 2 cancel.
int TRelatorioUiJanela::EscolherSalvar() {
    TfrmFastRepSalvar dialog(m_owner);
    dialog.ShowModal();
    return dialog.Opcao();
}

std::optional<QString> TRelatorioUiJanela::Descrever(const QString& atual, const QStringList& existentes) {
    TfrmFastRepSaveAs dialog(m_owner, atual, existentes);
    if (dialog.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Descricao();
}

TfrmGerenciadorRelatorios::TfrmGerenciadorRelatorios(QWidget* owner, const QString& formulario)
    : TfMdiChild(owner), m_formulario(formulario) {
    setObjectName(QStringLiteral("frmGerenciadorRelatorios"));
}

// Answers Accepted whatever happened; the dialogs open over the parent widget, not over this
// window.
int TfrmGerenciadorRelatorios::exec() {
    TRelatorioUiJanela ui(parentWidget());
    Executar(ui);
    return QDialog::Accepted;
}

void TfrmGerenciadorRelatorios::Executar(TRelatorioUi& ui) {
    TSistema& s = GetSistema();
    TdmFastReport dm(this);
    TSQLQuery* sql = NewQuery(dm, "sqlCaixasDoDia", kCaixasDoDia);
    TClientDataSet* cds = NewClientDataSet(dm, "cdsCaixasDoDia", *NewProvider(dm, "dspCaixasDoDia", *sql));
    s.ConnectDataModule(dm);
    // The day runs from today's midnight up to, but not including, tomorrow's, so a box read at
    // 23:59 counts and one read at midnight belongs to the next day. The query's window sum gives
    // each row its whole order's pairs: boxes of 12 and 8 pairs of one order both show 20.
    const QDate hoje = Clock::Now().date();
    cds->Params().ParamByName(QStringLiteral("DTINI")).setAsDateTime(QDateTime(hoje, QTime(0, 0)));
    cds->Params().ParamByName(QStringLiteral("DTFIM")).setAsDateTime(QDateTime(hoje.addDays(1), QTime(0, 0)));
    // The conveyor code is [ESTEIRA] CODESTEIRA of Sorvane.Ini in the program folder.
    cds->Params()
        .ParamByName(QStringLiteral("ESTEIRA"))
        .setAsString(TIniFile(QDir(AppFolder::Path()).filePath(QStringLiteral("Sorvane.Ini")))
                         .ReadString(QStringLiteral("ESTEIRA"), QStringLiteral("CODESTEIRA"), QString()));
    // The data set must be open before Imprimir, which sorts and reports over it as it stands.
    cds->Open();
    dm.SetUi(&ui);
    dm.SetDataSet(cds);
    dm.SetFormulario(m_formulario);
    dm.SetTituloRelatorio(QStringLiteral("Caixas lidas hoje"));
    dm.Imprimir();
}

// The registry creates the manager under the key "TdmFastReport", taking the calling screen's name
// from args.tela as the key of its layouts; the printer model dialog stores its own choice when it
// closes.
void Relatorios::Registrar() {
    DialogRegistry::Register(QStringLiteral("TdmFastReport"), [](QWidget* owner, const TDialogArgs& args) {
        return new TfrmGerenciadorRelatorios(owner, args.tela);
    });
    ToolsMenu::Register(QStringLiteral("Modelo da &impressora matricial"),
                        QStringLiteral("acModeloImpressora"), [](QWidget* mainWindow) {
                            TFrmSetupImp dialog(mainWindow);
                            dialog.exec();
                        });
}
