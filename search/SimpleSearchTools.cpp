/*
 * Registers the table and generic searches with the dialog registry and adds four Ferramentas
 * entries that open trial screens. The entries are the table search for a typed table number, a
 * sort dialog chosen by list name, a multi-select customer search built from TPartesPesquisa, and
 * a form with three combo editors. Each handler builds its dialog on the stack or in a unique_ptr,
 * shows it modally and reports anything it returned, so no dialog outlives the call.
 */
#include "search/SimpleSearchTools.h"

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "framework/DialogRegistry.h"
#include "framework/ToolsMenu.h"
#include "search/FPesqLayoutForm.h"
#include "search/FPesquisaPadrao.h"
#include "search/UFind.h"
#include "search/UOrdenaCli.h"
#include "search/UOrdenaMP.h"
#include "search/UOrdenaPedC.h"
#include "search/UOrdenaProd.h"
#include "search/uKxComboEditPesq.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

namespace Search {

namespace {

void abrirTabelaGeral(QWidget* mainWindow) {
    const std::optional<QString> numero =
        Dialogs::InputQuery(QStringLiteral("Pesquisa em tabela geral"), QStringLiteral("Número da tabela:"),
                            QStringLiteral("70"));
    // A cancelled prompt or a blank answer opens nothing.
    if (!numero || numero->trimmed().isEmpty())
        return;
    TfrmPesquisa frm(mainWindow);
    // The number goes in trimmed, so " 70 " arrives as "70".
    frm.edtCodTabela->setText(numero->trimmed());
    frm.ShowModal();
}

void abrirOrdenacao(QWidget* mainWindow) {
    const std::optional<QString> lista =
        Dialogs::InputQuery(QStringLiteral("Ordenação dos Campos"),
                            QStringLiteral("Lista (Cli, MP, PedC ou Prod):"), QStringLiteral("Cli"));
    if (!lista)
        return;
    // The list name is matched regardless of case and surrounding blanks, so " pedc " picks the
    // purchase-order dialog.
    const QString qual = lista->trimmed().toUpper();
    std::unique_ptr<TfrmOrdena> frm;
    if (qual == QLatin1String("CLI"))
        frm = std::make_unique<TfrmOrdenaCli>(mainWindow);
    else if (qual == QLatin1String("MP"))
        frm = std::make_unique<TfrmOrdenaMP>(mainWindow);
    else if (qual == QLatin1String("PEDC"))
        frm = std::make_unique<TfrmOrdenaPedC>(mainWindow);
    else if (qual == QLatin1String("PROD"))
        frm = std::make_unique<TfrmOrdenaProd>(mainWindow);
    // Any other name leaves frm empty, and only the alert is shown.
    if (!frm) {
        Dialogs::Alert(QStringLiteral("Não há ordenação para a lista \"%1\".").arg(lista->trimmed()));
        return;
    }
    frm->ShowModal();
    // After the dialog closes, the clause it built is shown, or a note when no field was chosen.
    Dialogs::Information(frm->ClausulaOrdem().isEmpty() ? QStringLiteral("Nenhum campo escolhido.")
                                                        : frm->ClausulaOrdem());
}

// Builds a result column of the configurable search; SemFormatacao and ForaDaPesquisa keep their
// false defaults, so the column is formatted and offered.
TCampoPesquisa campo(const char* nome, const QString& titulo, int largura, bool numerico = false,
                     bool chave = false) {
    TCampoPesquisa c;
    c.NomeCampo = QLatin1String(nome);
    c.Titulo = titulo;
    c.Largura = largura;
    c.Numerico = numerico;
    c.Chave = chave;
    return c;
}

void abrirSelecaoClientes(QWidget* mainWindow) {
    TfrmPesquisaPadrao frm(mainWindow);
    frm.Titulo = QStringLiteral("Seleção de Clientes");
    frm.MultiplaSelecao = true;
    // COD_CL is numeric and is the key, so a typed code is compared with "=" and COD_CL is the
    // column returned.
    frm.Campos = {campo("COD_CL", QStringLiteral("Código"), 10, true, true),
                  campo("NOME_CL", QStringLiteral("Nome"), 40),
                  campo("CIDADE_CL", QStringLiteral("Cidade"), 20), campo("UF_CL", QStringLiteral("UF"), 4)};
    // Only the select, from and order parts are set. With SqlWhere empty, a search condition is
    // led by "where".
    frm.Partes.SqlSelect = QStringList{QStringLiteral("select COD_CL, NOME_CL, CIDADE_CL, UF_CL")};
    frm.Partes.SqlFrom = QStringList{QStringLiteral("from CLIENTE")};
    frm.Partes.SqlOrdem = QStringList{QStringLiteral("order by NOME_CL")};
    frm.ShowModal();
    // Selecionados holds the chosen codes as one text; when it is empty, nothing is reported.
    if (!frm.Selecionados.isEmpty())
        Dialogs::Information(QStringLiteral("Códigos selecionados: ") + frm.Selecionados);
}

// Three editors as the ERP's filter screens use them: a brand of the
// general tables and a state, each with its description and checked on
// leaving, and a list of branches.
class TfrmPesquisaCodigo : public TfMdiChild {
public:
    // Lays the editors out as form rows, all on the system's main connection, with a Fechar button
    // last.
    explicit TfrmPesquisaCodigo(QWidget* owner) : TfMdiChild(owner) {
        setObjectName(QStringLiteral("frmPesquisaCodigo"));
        setWindowTitle(QStringLiteral("Pesquisa por Código"));
        cpbLogSis->hide();
        auto* layout = new QFormLayout(this);
        // Adds one labelled editor. With a table name it also adds a read-only, unfocusable
        // description row beneath it, limits the editor to a single code, looks that code up in
        // the table's code column, shows the description column and validates the code. An empty
        // table name skips all of that and returns the bare editor.
        auto linha = [&](const QString& rotulo, const char* nome, TKxTabelaPesquisa tipo,
                         const QString& tabela, const QString& campoCodigo, const QString& campoDescricao) {
            auto* editor = new TKxComboEditPesq(this);
            editor->setObjectName(QLatin1String(nome));
            editor->SetTabelas(tipo);
            editor->SetSQLConnection(&GetSistema().MainConnection());
            layout->addRow(rotulo, editor);
            if (tabela.isEmpty())
                return editor;
            auto* descricao = new QLineEdit(this);
            descricao->setObjectName(QLatin1String(nome) + QStringLiteral("Descricao"));
            descricao->setReadOnly(true);
            descricao->setFocusPolicy(Qt::NoFocus);
            layout->addRow(QString(), descricao);
            editor->SetPermitirApenasUmCodigo(true);
            editor->Descricao_Tabela = tabela;
            editor->Descricao_CampoPesquisa = campoCodigo;
            editor->Descricao_CampoRetorno = campoDescricao;
            editor->SetDescricao_Edit(descricao);
            editor->SetDescricao_Ativar(true);
            editor->SetDescricao_ValidarCodigo(true);
            return editor;
        };
        TKxComboEditPesq* marca =
            linha(QStringLiteral("Marca"), "edMarca", tpTabelas, QStringLiteral("TABELA"),
                  QStringLiteral("COD_TA"), QStringLiteral("DESC_TA"));
        // The general-tables editor is narrowed to the brand table after its row is built.
        marca->SetTabelasGerais(ltMarca);
        linha(QStringLiteral("UF"), "edUF", tpUF, QStringLiteral("UFS"), QStringLiteral("UF_UF"),
              QStringLiteral("DESC_UF"));
        // Branches get no description row and accept digits only.
        TKxComboEditPesq* filiais = linha(QStringLiteral("Filiais"), "edFiliais", tpFilial, {}, {}, {});
        filiais->SetPermitirApenasNumeros(true);
        auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
        fechar->setObjectName(QStringLiteral("btFechar"));
        // Not auto-default, so the button does not become the default one when it takes focus.
        fechar->setAutoDefault(false);
        layout->addRow(QString(), fechar);
        connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    }
};

void abrirPesquisaCodigo(QWidget* mainWindow) {
    TfrmPesquisaCodigo frm(mainWindow);
    frm.ShowModal();
}

} // namespace

void RegistrarPesquisasSimples() {
    // The table search registers itself in the dialog registry.
    TfrmPesquisa::Registrar();
    // Most of the editors' kinds open the generic search by this name.
    DialogRegistry::Register(QStringLiteral("TfrmFind"),
                             [](QWidget* owner, const TDialogArgs&) { return new TfrmFind(owner); });
    ToolsMenu::Register(QStringLiteral("Pesquisa em &tabela geral..."),
                        QStringLiteral("mmPesquisaTabelaGeral"), &abrirTabelaGeral);
    ToolsMenu::Register(QStringLiteral("&Ordenação dos campos..."), QStringLiteral("mmOrdenacaoCampos"),
                        &abrirOrdenacao);
    ToolsMenu::Register(QStringLiteral("&Seleção de clientes..."), QStringLiteral("mmSelecaoClientes"),
                        &abrirSelecaoClientes);
    ToolsMenu::Register(QStringLiteral("Pesquisa por &código..."), QStringLiteral("mmPesquisaCodigo"),
                        &abrirPesquisaCodigo);
}

} // namespace Search
