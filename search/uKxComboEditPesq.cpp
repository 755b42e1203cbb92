/*
 * Adds a trailing search action to the edit. Clicking it, or pressing Alt+Down, looks up the
 * catalogue entry for m_tabelas, creates the registered dialog, fills that dialog's edits with the
 * editor's context and runs it modally. While the dialog runs, the editor filters double clicks on
 * its grid and copies the current row's key into its own text. In single-code mode the key
 * replaces the text and the dialog is accepted; otherwise the key is appended. Separately, a text
 * change can fetch a description into another edit, and leaving the box can check that the code
 * exists; both use one-shot queries built by Search helpers.
 */
#include "search/uKxComboEditPesq.h"

#include "components/Application.h"
#include "components/DBGrid.h"
#include "components/StandardImages.h"
#include "core/Dialogs.h"
#include "core/URotinas.h"
#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"
#include "framework/DialogRegistry.h"
#include "framework/UFMdiChild.h"
#include "search/CodigoPesquisa.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPixmap>

namespace {

const QString kSemConexao = QStringLiteral("A propriedade Descricao_SqlConnection deve ser preenchida!");
const QString kSemEdit = QStringLiteral("A propriedade Descricao_Edit deve ser preenchida!");
const QString kSemRetorno = QStringLiteral("A propriedade Descricao_CampoRetorno deve ser preenchida!");
const QString kSemTabela = QStringLiteral("A propriedade Descricao_Tabela deve ser preenchida!");
const QString kSemCampo = QStringLiteral("A propriedade Descricao_CampoPesquisa deve ser preenchida!");
const QString kCodigoInvalido =
    QStringLiteral("Código Inválido! Verifique se o código digitado está correto e tente novamente.");

// The edit is found by object name anywhere under the dialog. A dialog without that edit is left
// as it is, so any dialog can be handed any of these values.
void preencher(TfMdiChild& dialogo, const char* nome, const QString& valor) {
    if (auto* edit = dialogo.findChild<QLineEdit*>(QLatin1String(nome)))
        edit->setText(valor);
}

} // namespace

TKxComboEditPesq::TKxComboEditPesq(QWidget* parent) : TKxCustomEdit(parent), m_config(&KxConfigPesquisa()) {
    setMaxLength(Search::kMaxTexto);
    m_botao = addAction(QIcon(QPixmap::fromImage(StandardImages::Image(QStringLiteral("PESQUISAR")))),
                        QLineEdit::TrailingPosition);
    m_botao->setObjectName(QStringLiteral("btPesquisa"));
    connect(m_botao, &QAction::triggered, this, [this] { TApplication::Guard([this] { ButtonClick(); }); });
    // The look-up runs only when enabled, and never while the look-up's own setText is running. It
    // also does not run while the subclass suspends it.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_descricaoAtivar && !m_consultando && !ConsultaSuspensa())
            TApplication::Guard([this] { consultarDescricao(); });
    });
}

TKxComboEditPesq::~TKxComboEditPesq() = default;

// This setter and SetCodigoTabela keep the two properties in step: setting either one recomputes
// the other.
void TKxComboEditPesq::SetTabelasGerais(TKxListaTabelas tabela) {
    m_tabelasGerais = tabela;
    m_codigoTabela = NumeroTabela(tabela);
}

void TKxComboEditPesq::SetCodigoTabela(const QString& codigo) {
    m_codigoTabela = codigo;
    m_tabelasGerais = TabelaDoNumero(codigo);
}

QString TKxComboEditPesq::CodigosEntreAspas() const {
    return Search::CodigosEntreAspas(text());
}

void TKxComboEditPesq::ButtonClick() {
    // The entry is null when there is no registry or it has no entry for m_tabelas. The message
    // then names the entry's dialog, or "Pesquisa" when there is no entry.
    const TFormPesquisa* entrada = m_config ? m_config->Localizar(m_tabelas) : nullptr;
    if (!entrada || !DialogRegistry::Contains(entrada->Dialogo)) {
        DialogRegistry::InformNotAvailable(entrada ? entrada->Dialogo : QStringLiteral("Pesquisa"));
        return;
    }
    m_dialogo.reset(); // the last search's dialog goes with a new search
    m_dialogo.reset(DialogRegistry::Create(entrada->Dialogo, nullptr, TDialogArgs()));
    // The grid is found by the entry's object name. If it is missing, the exception leaves the new
    // dialog in m_dialogo until the next search.
    TDBGrid* grade = m_dialogo->findChild<TDBGrid*>(entrada->Grade);
    if (!grade)
        throw Exception(
            QStringLiteral("A tela %1 não tem a grade %2.").arg(entrada->Dialogo, entrada->Grade));
    // The editor takes the grid's double click while its dialog is shown.
    m_grade = grade;
    m_campoChave = entrada->CampoChave;
    grade->viewport()->installEventFilter(this);
    // This guard's destructor removes the filter and clears m_grade whether ShowModal returns or
    // throws, so double clicks after the dialog closes are ignored. Because m_grade is a QPointer,
    // a grid that was already destroyed is skipped.
    struct TDevolver {
        TKxComboEditPesq* editor;
        ~TDevolver() {
            if (editor->m_grade)
                editor->m_grade->viewport()->removeEventFilter(editor);
            editor->m_grade.clear();
        }
    } devolver{this};
    prepararDialogo(*m_dialogo);
    // The OK path copies the current row once more. In single-code mode, after a double click this
    // sets the same code again; in list mode it appends the row through Search::AcrescentarCodigo.
    if (m_dialogo->ShowModal() == QDialog::Accepted)
        tomarValor();
}

// Each kind fills its own edit. tpRepresPrepGerente sets edTipoConsulta to empty, and kinds
// without a case fill nothing.
void TKxComboEditPesq::prepararDialogo(TfMdiChild& dialogo) const {
    switch (m_tabelas) {
    case tpTabelas:
        preencher(dialogo, "edtCodTabela", m_codigoTabela);
        break;
    case tpPadronizacao:
        preencher(dialogo, "edtCodigoProdutos", m_codigoProdutos);
        break;
    case tpTabelaPreco:
        preencher(dialogo, "edtPesquisarTodas", QStringLiteral("S"));
        break;
    case tpRepresentante:
        preencher(dialogo, "edTipoConsulta", QStringLiteral("Representante"));
        break;
    case tpPreposto:
        preencher(dialogo, "edTipoConsulta", QStringLiteral("Preposto"));
        break;
    case tpGerente:
        preencher(dialogo, "edTipoConsulta", QStringLiteral("Gerente"));
        break;
    case tpRepresPrepGerente:
        preencher(dialogo, "edTipoConsulta", QString());
        break;
    case tpFornecedor:
        preencher(dialogo, "edTipoConsulta", QStringLiteral("Fornecedor"));
        break;
    case tpTransportadora:
        preencher(dialogo, "edTipoConsulta", QStringLiteral("Transportadora"));
        break;
    case tpFornecTransp:
        preencher(dialogo, "edTipoConsulta", QStringLiteral("FornecTransp"));
        break;
    default:
        break;
    }
    // A negative catalogue number means none applies, and edtCodPesquisa is then left untouched.
    const int numero = NumeroCatalogo(m_tabelas, DataAware());
    if (numero >= 0)
        preencher(dialogo, "edtCodPesquisa", QString::number(numero));
}

bool TKxComboEditPesq::eventFilter(QObject* watched, QEvent* event) {
    // Only double clicks on the active grid's viewport are consumed, so the grid's own
    // double-click handling never runs. Every other event goes on to the base class.
    if (m_grade && watched == m_grade->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        TApplication::Guard([this] { tomarValor(); });
        return true;
    }
    return TKxCustomEdit::eventFilter(watched, event);
}

void TKxComboEditPesq::tomarValor() {
    // Nothing is copied without a grid and a dialog, or when the grid's dataset is closed or has
    // no rows.
    if (!m_grade || !m_dialogo)
        return;
    TClientDataSet* dados = m_grade->DataSet();
    if (!dados || !dados->Active() || dados->IsEmpty())
        return;
    const QString codigo = dados->FieldByName(m_campoChave).AsString();
    if (m_umCodigo) {
        setText(codigo);
        // The visibility check keeps the call made after ShowModal returns from accepting the
        // dialog a second time.
        if (m_dialogo->isVisible())
            m_dialogo->accept();
        return;
    }
    setText(Search::AcrescentarCodigo(text(), codigo));
}

void TKxComboEditPesq::KeyDown(int& key, const QKeyEvent& event) {
    TKxCustomEdit::KeyDown(key, event);
    // Setting the key to 0 after the base class has run marks Alt+Down as handled.
    if (key == Qt::Key_Down && event.modifiers() == Qt::AltModifier) {
        key = 0;
        ButtonClick();
    }
}

void TKxComboEditPesq::KeyPress(QChar& key) {
    TKxCustomEdit::KeyPress(key);
    if (m_apenasNumeros && !key.isNull())
        FiltrarTeclaNumerica(key, !m_umCodigo);
}

bool TKxComboEditPesq::ConferirDestino() const {
    if (!m_descricaoEdit) {
        Dialogs::Error(kSemEdit);
        return false;
    }
    return true;
}

void TKxComboEditPesq::MostrarDescricao(const QString& descricao) {
    m_descricaoEdit->setText(descricao);
}

// The checks run in a fixed order: connection, destination, then the returned field, the table and
// the search field. Only the first missing property is reported.
void TKxComboEditPesq::consultarDescricao() {
    if (!m_connection) {
        Dialogs::Error(kSemConexao);
        return;
    }
    if (!ConferirDestino())
        return;
    for (const auto& [valor, mensagem] :
         {std::pair{&Descricao_CampoRetorno, &kSemRetorno}, std::pair{&Descricao_Tabela, &kSemTabela},
          std::pair{&Descricao_CampoPesquisa, &kSemCampo}}) {
        if (valor->isEmpty()) {
            Dialogs::Error(*mensagem);
            return;
        }
    }
    // Once a description look-up runs, the editor stays in single-code mode, so a later double
    // click in the dialog replaces the text instead of appending.
    m_umCodigo = true;
    // An empty box clears the description without running a query.
    if (text().isEmpty()) {
        MostrarDescricao(QString());
        return;
    }
    Search::TConsultaCodigo consulta;
    consulta.tabela = Descricao_Tabela;
    consulta.campoPesquisa = Descricao_CampoPesquisa;
    consulta.campoRetorno = Descricao_CampoRetorno;
    consulta.codigoTabela = m_codigoTabela;
    consulta.codigoProdutos = m_codigoProdutos;
    consulta.padronizacao = m_tabelas == tpPadronizacao;
    TOneShotQuery q(m_connection, {});
    Search::MontarConsultaDescricao(consulta, text()).Aplicar(q);
    q.Open();
    // Field 0 of the first row is the description and field 1 is a code. When there is no row, the
    // description is cleared and the text is kept.
    MostrarDescricao(q.Eof() ? QString() : q.Fields(0).AsString());
    const QString codigo = q.Eof() ? QString() : q.Fields(1).AsString();
    // A returned code that differs from the typed text replaces it. m_consultando is raised around
    // setText so the textChanged handler does not start another look-up.
    if (!codigo.isEmpty() && codigo != text()) {
        m_consultando = true;
        setText(codigo);
        m_consultando = false;
    }
}

void TKxComboEditPesq::focusOutEvent(QFocusEvent* event) {
    TKxCustomEdit::focusOutEvent(event);
    // Another window taking the focus (the search dialog, a message box) is
    // no leaving of the box.
    const bool outraJanela =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    // A code is checked only when validation is on and the box holds more than blanks.
    if (m_validarCodigo && !outraJanela && !text().trimmed().isEmpty())
        TApplication::Guard([this] { validarCodigo(); });
}

// The order of checks differs from consultarDescricao: table, search field, then connection. The
// returned field is not needed here.
void TKxComboEditPesq::validarCodigo() {
    if (Descricao_Tabela.isEmpty()) {
        Dialogs::Error(kSemTabela);
        return;
    }
    if (Descricao_CampoPesquisa.isEmpty()) {
        Dialogs::Error(kSemCampo);
        return;
    }
    if (!m_connection) {
        Dialogs::Error(kSemConexao);
        return;
    }
    Search::TConsultaCodigo consulta;
    consulta.tabela = Descricao_Tabela;
    consulta.campoPesquisa = Descricao_CampoPesquisa;
    consulta.codigoTabela = m_codigoTabela;
    TOneShotQuery q(m_connection, {});
    Search::MontarValidacaoCodigo(consulta, text()).Aplicar(q);
    q.Open();
    // Field 0 is read as a count of matches. Zero shows the error and pulls the focus back into
    // the box.
    if (q.Fields(0).AsInteger() == 0) {
        Dialogs::Error(kCodigoInvalido);
        setFocus();
    }
}
