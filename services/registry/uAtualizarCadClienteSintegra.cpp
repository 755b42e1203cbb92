/*
 * Sets a registration's current values beside the values returned by a paid consultation, with one
 * row per field plus a regime box and a status line. The constructor lays out the rows, sets the
 * type and reads the token and balance. The registry factory then sets the type and CNPJ and loads
 * the registration, which fills the current column. Pesquisar starts a TConsultaThread; its
 * Concluida signal fills the edits, re-reads the balance and runs Comparar. Typing or clicking a
 * current value re-marks a single row. Gravar asks for confirmation when any mark is set, checks
 * the values through dmCadastro and saves them, taking the regime only from the list.
 */
#include "services/registry/uAtualizarCadClienteSintegra.h"

#include "components/Application.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "components/uKxGraphics.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/ServiceEndpoints.h"
#include "core/Sistema.h"
#include "framework/DialogRegistry.h"
#include "framework/StandardButton.h"
#include "framework/ToolsMenu.h"
#include "framework/uLoading.h"
#include "net/HttpClient.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Key under which Registrar registers the factory and by which AbrirCliente opens the form.
const QString kClasse = QStringLiteral("TfrmAtualizarCadClienteSintegra");
const QString kConsulta = QStringLiteral("Consulta");
// Background of an edit or regime box whose value differs from the current registration.
const QColor kCorDifere(255, 193, 193);
// Background of the read-only status line.
const QColor kCorStatus(255, 255, 223);

// The rows as the form shows them (the comparison has its own order).
const TCampoCadastro kOrdemTela[] = {TCampoCadastro::Nome,   TCampoCadastro::IE,     TCampoCadastro::Rua,
                                     TCampoCadastro::Numero, TCampoCadastro::Compl,  TCampoCadastro::Bairro,
                                     TCampoCadastro::Cep,    TCampoCadastro::Cidade, TCampoCadastro::Uf,
                                     TCampoCadastro::Fone,   TCampoCadastro::Email};

// Object-name suffixes of each field's controls: lbNome, lbAtualNome, edNome.
QString sufixo(TCampoCadastro campo) {
    // Indexed by int(campo), so entry i names the field whose enum value is i, independent of the
    // screen order kept in kOrdemTela.
    static const char* const kSufixos[kCamposCadastro] = {
        "Nome", "IE", "Rua", "Numero", "Bairro", "Compl", "CEP", "Cidade", "UF", "Fone", "Email"};
    return QLatin1String(kSufixos[int(campo)]);
}

// What the user types into the answer's edits comes out in upper case;
// text put there by the form (the answer, a take-over) stays as it is.
void maiusculasAoDigitar(QLineEdit* edit) {
    // textEdited is emitted only for the user's edits, not for setText, so text put in by the form
    // is left alone, and the setText below does not re-enter this handler.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, so the old position is put back and typing in the
        // middle does not jump.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

// Only the Base role changes, which is the background of line edits and editable combo boxes.
void pintar(QWidget* widget, const QColor& cor) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, cor);
    widget->setPalette(palette);
}

// The application's normal edit background, used to clear a mark.
QColor corJanela() {
    return QApplication::palette().color(QPalette::Base);
}

} // namespace

// Emits clicked only for a left-button release inside the label, so a press dragged off the label
// takes nothing over.
void TRotuloClicavel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
}

TfrmAtualizarCadClienteSintegra::TfrmAtualizarCadClienteSintegra(QWidget* owner)
    : TfMdiChild(owner, QStringLiteral("/Atualizar Cadastro Sintegra"))
    , dmCadastro(new TdmCadastroSintegra(this)) {
    // criar must come first because lerTokenESaldo writes into lbSaldo; the type stays at customer
    // until the factory sets another.
    criar();
    DefinirTipo(TdmCadastroSintegra::kCliente);
    lerTokenESaldo();
}

TfrmAtualizarCadClienteSintegra::~TfrmAtualizarCadClienteSintegra() {
    // A consultation still running finds nobody to answer: Qt dropped the
    // connection with this form. Its waiting box goes with the form.
    if (m_fundo)
        EsconderLoading();
}

// The factory uses customer when the arguments carry no type; the unique_ptr frees the form if
// DefinirCnpj or CarregarCadastro throws, and release hands ownership to the caller.
void TfrmAtualizarCadClienteSintegra::Registrar() {
    DialogRegistry::Register(kClasse, [](QWidget* owner, const TDialogArgs& args) -> TfMdiChild* {
        auto form = std::make_unique<TfrmAtualizarCadClienteSintegra>(owner);
        form->DefinirTipo(args.tipoCadastro.isEmpty() ? TdmCadastroSintegra::kCliente : args.tipoCadastro);
        form->DefinirCnpj(args.cnpj);
        form->CarregarCadastro(args.codigo);
        return form.release();
    });
    ToolsMenu::Register(QStringLiteral("Atualizar Cadastro de &Cliente (Sintegra)..."),
                        QStringLiteral("actAtualizarCadCliente"),
                        &TfrmAtualizarCadClienteSintegra::AbrirCliente);
}

void TfrmAtualizarCadClienteSintegra::AbrirCliente(QWidget* owner) {
    const QString caption = QStringLiteral("Atualizar Cliente");
    const std::optional<QString> codigo = Dialogs::InputQuery(caption, QStringLiteral("Código do cliente:"));
    // A cancelled or blank code returns without a message.
    if (!codigo || codigo->trimmed().isEmpty())
        return;
    // The CNPJ lookup uses a short-lived data module in its own scope, gone before the modal form
    // opens; an unknown customer shows a warning and leaves the lambda without opening anything.
    TApplication::Guard([&] {
        QString cnpj;
        {
            TdmCadastroSintegra dm;
            if (!dm.LerCnpj(*codigo, &cnpj)) {
                Dialogs::MessageBox(QStringLiteral("Cliente %1 não encontrado.").arg(codigo->trimmed()),
                                    caption, TMsgIcon::Warning);
                return;
            }
        }
        TDialogArgs args;
        args.tipoCadastro = TdmCadastroSintegra::kCliente;
        args.cnpj = cnpj;
        args.codigo = codigo->trimmed();
        // Reaches the factory registered in Registrar, which sets type and CNPJ and loads the
        // registration by the trimmed code.
        DialogRegistry::OpenModal(kClasse, owner, args, caption);
    });
}

void TfrmAtualizarCadClienteSintegra::criar() {
    setObjectName(QStringLiteral("frmAtualizarCadClienteSintegra"));
    // Fixed size, centred on the primary screen's available area; the move is skipped when there
    // is no screen.
    setFixedSize(581, 434);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // pnPrincipal holds the grid and is what the waiting panel covers; its stretch of 1 leaves the
    // button bar at its own height.
    pnPrincipal = new QWidget(this);
    pnPrincipal->setObjectName(QStringLiteral("pnPrincipal"));
    layout->addWidget(pnPrincipal, 1);

    // Columns: 0 caption, 1 current value, 2 edit for the answer; row 0 holds CNPJ and balance,
    // row 1 the headings, and the fields start at row 2.
    auto* grade = new QGridLayout(pnPrincipal);
    grade->setVerticalSpacing(3);
    lbCnpj = new QLabel(pnPrincipal);
    lbCnpj->setObjectName(QStringLiteral("lbCnpj"));
    grade->addWidget(lbCnpj, 0, 0, 1, 2);
    auto* saldo = new QHBoxLayout;
    lbVocePossui = new QLabel(QStringLiteral("Você possui"), pnPrincipal);
    lbVocePossui->setObjectName(QStringLiteral("lbVocePossui"));
    lbSaldo = new QLabel(pnPrincipal);
    lbSaldo->setObjectName(QStringLiteral("lbSaldo"));
    QFont negrito = lbSaldo->font();
    negrito.setBold(true);
    lbSaldo->setFont(negrito);
    saldo->setSpacing(4);
    saldo->addWidget(lbVocePossui);
    saldo->addWidget(lbSaldo);
    saldo->addStretch();
    grade->addLayout(saldo, 0, 2);

    lbCadastroAtual = new QLabel(QStringLiteral("Cadastro Atual"), pnPrincipal);
    lbCadastroAtual->setObjectName(QStringLiteral("lbCadastroAtual"));
    lbCadastroAtual->setFont(negrito);
    lbCadastroReceita = new QLabel(QStringLiteral("Cadastro Receita"), pnPrincipal);
    lbCadastroReceita->setObjectName(QStringLiteral("lbCadastroReceita"));
    lbCadastroReceita->setFont(negrito);
    grade->addWidget(lbCadastroAtual, 1, 0, 1, 2);
    grade->addWidget(lbCadastroReceita, 1, 2);

    int linha = 2;
    // Rows are placed in kOrdemTela order but stored in m_linhas by enum value, so the loops over
    // CamposCadastro() reach the same widgets. For example, Compl is fifth in kOrdemTela, lands on
    // grid row 6 and is kept at m_linhas[int(Compl)].
    for (const TCampoCadastro campo : kOrdemTela) {
        const TInfoCampo& info = CamposCadastro()[int(campo)];
        TLinha& l = m_linhas[int(campo)];
        l.legenda = new TRotuloClicavel(info.legenda + QLatin1Char(':'), pnPrincipal);
        l.legenda->setObjectName(QStringLiteral("lb") + sufixo(campo));
        l.atual = new TRotuloClicavel(pnPrincipal);
        l.atual->setObjectName(QStringLiteral("lbAtual") + sufixo(campo));
        // Width bounds keep a long current value from widening column 1.
        l.atual->setMinimumWidth(200);
        l.atual->setMaximumWidth(230);
        l.edit = new TKxEdit(pnPrincipal);
        l.edit->setObjectName(QStringLiteral("ed") + sufixo(campo));
        maiusculasAoDigitar(l.edit);
        grade->addWidget(l.legenda, linha, 0);
        grade->addWidget(l.atual, linha, 1);
        grade->addWidget(l.edit, linha, 2);
        // A click on the caption or on the current value copies the current value into the edit,
        // whose textChanged then re-compares the row.
        connect(l.legenda, &TRotuloClicavel::clicked, this, [this, campo] { assumirAtual(campo); });
        connect(l.atual, &TRotuloClicavel::clicked, this, [this, campo] { assumirAtual(campo); });
        // textChanged fires for typing and for setText alike, so the answer's fill and a take-over
        // both re-mark the row.
        connect(l.edit, &QLineEdit::textChanged, this, [this, campo] { compararCampo(campo); });
        ++linha;
    }

    // With eleven fields the regime lands on grid row 13, right after the last field row.
    lbRTrib = new TRotuloClicavel(QStringLiteral("R. Trib.:"), pnPrincipal);
    lbRTrib->setObjectName(QStringLiteral("lbRTrib"));
    lbAtualRTrib = new TRotuloClicavel(pnPrincipal);
    lbAtualRTrib->setObjectName(QStringLiteral("lbAtualRTrib"));
    cbRegime = new QComboBox(pnPrincipal);
    cbRegime->setObjectName(QStringLiteral("cbRegime"));
    // Editable with NoInsert: typed text is shown but never added as an item, so item i keeps
    // matching Regimes()[i], which assumirRegime and btGravarClick rely on.
    cbRegime->setEditable(true);
    cbRegime->setInsertPolicy(QComboBox::NoInsert);
    grade->addWidget(lbRTrib, linha, 0);
    grade->addWidget(lbAtualRTrib, linha, 1);
    grade->addWidget(cbRegime, linha, 2);
    connect(lbRTrib, &TRotuloClicavel::clicked, this, &TfrmAtualizarCadClienteSintegra::assumirRegime);
    connect(lbAtualRTrib, &TRotuloClicavel::clicked, this, &TfrmAtualizarCadClienteSintegra::assumirRegime);
    ++linha;

    lbStatus = new QLabel(QStringLiteral("Status:"), pnPrincipal);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    edStatus = new QLineEdit(pnPrincipal);
    edStatus->setObjectName(QStringLiteral("edStatus"));
    edStatus->setReadOnly(true);
    pintar(edStatus, kCorStatus);
    grade->addWidget(lbStatus, linha, 0);
    grade->addWidget(edStatus, linha, 2);
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(linha + 1, 1);

    // Only these companies pick the regime from the list and save it; the
    // others see a plain box that is neither compared nor saved.
    m_regimeEditavel = RegimeEditavel(GetSistema().CodEmpresa());
    // Items follow Regimes() order, and index -1 leaves no regime chosen until the answer or a
    // take-over sets one. Otherwise the list stays empty, the drop-down arrow is hidden and
    // compararRegime is never connected to edits.
    if (m_regimeEditavel) {
        for (const TRegime& regime : Regimes())
            cbRegime->addItem(regime.item);
        cbRegime->setCurrentIndex(-1);
        connect(cbRegime, &QComboBox::editTextChanged, this,
                &TfrmAtualizarCadClienteSintegra::compararRegime);
    } else {
        cbRegime->setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    }

    pnBotoes = new QWidget(this);
    pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
    auto* botoes = new QHBoxLayout(pnBotoes);
    btPesquisar =
        NewStandardButton(pnBotoes, "btPesquisar", QStringLiteral("&Pesquisar"), QStringLiteral("PESQUISAR"));
    btGravar = NewStandardButton(pnBotoes, "btGravar", QStringLiteral("&Gravar"), QStringLiteral("GRAVAR"));
    btFechar = NewStandardButton(pnBotoes, "btFechar", QStringLiteral("&Fechar"), QStringLiteral("FECHAR"));
    botoes->addWidget(btPesquisar);
    botoes->addStretch();
    botoes->addWidget(btGravar);
    botoes->addWidget(btFechar);
    layout->addWidget(pnBotoes);
    // Pesquisar and Gravar run inside TApplication::Guard; Fechar closes the form directly.
    connect(btPesquisar, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { btPesquisarClick(); }); });
    connect(btGravar, &QPushButton::clicked, this,
            [this] { TApplication::Guard([this] { btGravarClick(); }); });
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

// Title of the window and of the message boxes, built from the type dmCadastro holds.
QString TfrmAtualizarCadClienteSintegra::captionCaixa() const {
    return QStringLiteral("Atualizar ") + dmCadastro->Tipo();
}

void TfrmAtualizarCadClienteSintegra::DefinirTipo(const QString& tipo) {
    dmCadastro->DefinirTipo(tipo);
    setWindowTitle(captionCaixa());
}

void TfrmAtualizarCadClienteSintegra::DefinirCnpj(const QString& cnpj) {
    // m_cnpj is what the consultation thread is given.
    m_cnpj = cnpj;
    lbCnpj->setText(QStringLiteral("CNPJ: ") + cnpj);
}

void TfrmAtualizarCadClienteSintegra::CarregarCadastro(const QString& codigo) {
    dmCadastro->CarregarCadastro(codigo);
    mostrarAtual();
}

// Fills column 1 for every field and the regime from dmCadastro; it does not re-compare, and
// callers run Comparar themselves.
void TfrmAtualizarCadClienteSintegra::mostrarAtual() {
    for (const TInfoCampo& info : CamposCadastro())
        m_linhas[int(info.campo)].atual->setText(dmCadastro->Atual(info.campo));
    lbAtualRTrib->setText(DescricaoRegime(dmCadastro->RegimeAtual()));
}

// The token and the balance at creation; what fails is shown and the form
// opens without them (a balance of 0 refuses the consultation).
void TfrmAtualizarCadClienteSintegra::lerTokenESaldo() {
    // Set before anything can fail, so a failure leaves the label at 0 and m_saldo at 0, which
    // btPesquisarClick refuses.
    lbSaldo->setText(QStringLiteral("0 créditos"));
    TApplication::Guard([this] {
        // If any step below fails, m_http or m_api may stay unset; atualizarSaldo checks both and
        // then does nothing.
        m_http = ServiceEndpoints::NewClient();
        m_api = TApiEmpresa::DaInstalacao();
        m_token = TokenDaResposta(m_api->SolicitarTokenApi(*m_http, SegredosOru::ParConsulta()));
        atualizarSaldo();
    });
}

// The label shows the raw answer text, while m_saldo holds the number parsed from it.
void TfrmAtualizarCadClienteSintegra::atualizarSaldo() {
    if (!m_api || !m_http)
        return;
    const QString resposta = m_api->ConsultarSaldoEmpresa(*m_http, m_token);
    lbSaldo->setText(resposta + QStringLiteral(" créditos"));
    m_saldo = SaldoDaResposta(resposta);
}

void TfrmAtualizarCadClienteSintegra::btPesquisarClick() {
    // A second click while m_consulta still points at a thread object is ignored; the QPointer
    // becomes null once that object is deleted.
    if (m_consulta)
        return;
    // With a balance of 3 the question below reads "(3 créditos restantes)".
    if (m_saldo <= 0) {
        Dialogs::MessageBox(QStringLiteral("Não é possível realizar a consulta. Saldo insuficiente."),
                            kConsulta, TMsgIcon::Warning);
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Esta consulta irá consumir 1 crédito (%1 créditos restantes). "
                                           "Deseja continuar?")
                                .arg(m_saldo),
                            kConsulta, TMsgIcon::Question, mbYes | mbNo) != mbYes)
        return;
    // Kept in the QPointer m_fundo so the destructor knows whether the waiting box is still up.
    m_fundo = new TKxBackgroundPanel(pnPrincipal);
    m_fundo->Cover(-50, 0);
    MostrarLoading(m_fundo, QStringLiteral("Consultando dados do Cliente."), false);
    // The thread gets API, token, CNPJ and folder here, and Concluida is connected before start so
    // the answer cannot be missed.
    auto* consulta = new TConsultaThread({*m_api, m_token, m_cnpj, PastaConsultas()});
    connect(consulta, &TConsultaThread::Concluida, this, &TfrmAtualizarCadClienteSintegra::ConsultaConcluida);
    m_consulta = consulta;
    consulta->start();
}

void TfrmAtualizarCadClienteSintegra::ConsultaConcluida(const TResultadoConsulta& resultado) {
    TApplication::Guard([&] {
        // Each setText below fires textChanged and re-compares its row; the edits are reached by
        // enum index, like the values.
        const TValoresCadastro valores = ValoresDaConsulta(resultado.dados);
        for (const TInfoCampo& info : CamposCadastro())
            m_linhas[int(info.campo)].edit->setText(valores[int(info.campo)]);
        // When the regime is editable this fires editTextChanged and compararRegime.
        cbRegime->setEditText(resultado.dados.regime);
        edStatus->setText(resultado.dados.status);
    });
    EsconderLoading();
    // Deleting the panel nulls m_fundo, so the destructor will not hide the waiting box again.
    delete m_fundo;
    m_linhas[int(TCampoCadastro::Nome)].edit->setFocus();
    // The balance is read again because the consultation spent a credit.
    TApplication::Guard([this] { atualizarSaldo(); });
    // Comparar resets m_difere and recomputes it, dropping marks left from before the answer.
    Comparar();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Only this method clears m_difere, and compararCampo and compararRegime set it again; after
// Comparar the flag is true exactly when some row or the regime differs.
void TfrmAtualizarCadClienteSintegra::Comparar() {
    m_difere = false;
    for (const TInfoCampo& info : CamposCadastro())
        compararCampo(info.campo);
    compararRegime();
}

// Marks the edit when it differs from its field; a field that differs sets
// the form's mark, which only a full comparison clears.
void TfrmAtualizarCadClienteSintegra::compararCampo(TCampoCadastro campo) {
    TKxEdit* edit = m_linhas[int(campo)].edit;
    // The differs test itself belongs to dmCadastro.
    const bool difere = dmCadastro->Difere(campo, edit->text());
    pintar(edit, difere ? kCorDifere : corJanela());
    if (difere)
        m_difere = true;
}

void TfrmAtualizarCadClienteSintegra::compararRegime() {
    // When the regime is not editable it is never marked and never sets m_difere.
    if (!m_regimeEditavel) {
        pintar(cbRegime, corJanela());
        return;
    }
    // Case-insensitive against the current regime's description; with nothing chosen the text is
    // empty, so it differs unless that description is empty too.
    const bool difere =
        cbRegime->currentText().compare(DescricaoRegime(dmCadastro->RegimeAtual()), Qt::CaseInsensitive) != 0;
    pintar(cbRegime, difere ? kCorDifere : corJanela());
    if (difere)
        m_difere = true;
}

void TfrmAtualizarCadClienteSintegra::assumirAtual(TCampoCadastro campo) {
    // setText fires textChanged, so the row is re-compared right after the take-over.
    m_linhas[int(campo)].edit->setText(dmCadastro->Atual(campo));
}

// Index i is valid in the combo only because items were added in Regimes() order; the count check
// keeps the empty list of the non-editable case untouched. With several equal codes the last one
// wins, and with none the selection stays as it is.
void TfrmAtualizarCadClienteSintegra::assumirRegime() {
    const QString codigo = dmCadastro->RegimeAtual();
    for (int i = 0; i < Regimes().size(); ++i)
        if (Regimes()[i].codigo == codigo && i < cbRegime->count())
            cbRegime->setCurrentIndex(i);
}

void TfrmAtualizarCadClienteSintegra::btGravarClick() {
    const QString caption = captionCaixa();
    // The question is asked only when some field differed at the last comparison; any answer other
    // than Yes aborts the save.
    if (m_difere && Dialogs::MessageBox(
                        QStringLiteral("Existem informações no Cadastro do Sintegra diferentes do Cadastro "
                                       "Atual do %1.\n\rDeseja gravar assim mesmo?")
                            .arg(dmCadastro->Tipo()),
                        caption, TMsgIcon::Question, mbYes | mbNo) != mbYes)
        return;
    TValoresCadastro valores;
    for (const TInfoCampo& info : CamposCadastro())
        valores[int(info.campo)] = m_linhas[int(info.campo)].edit->text();
    // A non-empty text from Conferir describes a problem; it is shown and nothing is saved.
    const QString problema = dmCadastro->Conferir(valores);
    if (!problema.isEmpty()) {
        Dialogs::MessageBox(problema, caption, TMsgIcon::Warning);
        return;
    }
    // A registration that was not found returns without a message.
    if (!dmCadastro->Encontrado())
        return;
    // The regime is saved only from the list, and only by the companies
    // that keep it.
    QString regime;
    // MatchFixedString matches the whole text ignoring case, so a typed text equal to an item in
    // any case picks that item's code; other text gives -1 and an empty regime.
    const int item = cbRegime->findText(cbRegime->currentText(), Qt::MatchFixedString);
    if (m_regimeEditavel && item >= 0)
        regime = Regimes()[item].codigo;
    dmCadastro->Gravar(valores, regime);
    // Refreshes the current column from the saved data, then re-compares against it.
    mostrarAtual();
    Comparar();
    Dialogs::MessageBox(QStringLiteral("O %1 foi atualizado.").arg(dmCadastro->Tipo()), caption,
                        TMsgIcon::Information);
}
