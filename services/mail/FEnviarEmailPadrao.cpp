/*
 * The e-mail screen: its first tab collects recipient addresses, its second holds the subject, a
 * rich-text body with its formatting toolbar, and an attachment path. Addresses live in
 * m_destinatarios, fed by the customer, supplier and representative searches, by manual entry, or
 * by every address of a register when cbSelecionarTodos is checked. The grid only shows that list,
 * and atualizarGrade rebuilds it after each change. The send button opens a separate modal panel
 * form where the user picks SMTP or the mail client, types the SMTP password and watches the log.
 * Its own button builds a TPedidoEnvio from both tabs, checks it with VerificarPedido, and calls
 * EnviarPorSmtp or EnviarPorClienteEmail.
 */
#include "services/mail/FEnviarEmailPadrao.h"

#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "components/uKxRadioGroup.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "framework/StandardButton.h"
#include "framework/ToolsMenu.h"
#include "framework/uPanelForm.h"
#include "search/FPesquisaPadrao.h"
#include "search/UFind.h"
#include "services/mail/EnvioEmail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Enviar Email");
// The send button's normal text, which TRestauraBotao puts back.
const QString kEnviarEmails = QStringLiteral("Enviar Emails");

// The HTML size scale of the editor's size list, in points.
const struct {
    // Each entry pairs the name shown in the list with the point size stored as its item data.
    // Index 2, "Normal" at 12 points, is selected at start.
    const char* nome;
    int pontos;
} kTamanhos[] = {{"Pequena", 8}, {"Média", 10},  {"Normal", 12},
                 {"Maior", 18},  {"Grande", 24}, {"Extra Grande", 36}};

// Puts the send button back however the send ended.
class TRestauraBotao {
public:
    // Disabling the button means a second click cannot start another send while one is running.
    // Because the destructor re-enables it, the button also comes back when EnviarPorSmtp throws
    // ESistemaError.
    explicit TRestauraBotao(TKxButton* b) : m_b(b) {
        m_b->setEnabled(false);
        m_b->setText(QStringLiteral("Aguarde..."));
    }
    ~TRestauraBotao() {
        m_b->setEnabled(true);
        m_b->setText(kEnviarEmails);
    }

private:
    TKxButton* m_b;
};

} // namespace

// Both tabs are built before the main layout takes pcPaginas. The send panel is built last, and
// the screen opens on the recipients tab.
TfrmEnviarEmailPadrao::TfrmEnviarEmailPadrao(QWidget* owner) : TfMdiChild(owner) {
    setObjectName(QStringLiteral("frmEnviarEmailPadrao"));
    setWindowTitle(kCaption);
    resize(760, 560);
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    criarPaginaEnviarPara();
    criarPaginaEmail();
    btFechar = NewStandardButton(this, "btFechar", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    btFechar->setToolTip(QStringLiteral("Sair"));
    // Fechar closes the whole screen. The send panel has its own Fechar, which only closes that
    // panel.
    connect(btFechar, &QAbstractButton::clicked, this, &QWidget::close);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcPaginas);
    layout->addLayout(rodape);
    criarEnvio();
    pcPaginas->setCurrentWidget(tsEnviarPara);
}

// Each add button looks up one address through a search, or adds a whole register when
// cbSelecionarTodos is checked.
void TfrmEnviarEmailPadrao::criarPaginaEnviarPara() {
    tsEnviarPara = new QWidget;
    tsEnviarPara->setObjectName(QStringLiteral("tsEnviarPara"));
    pcPaginas->addTab(tsEnviarPara, QStringLiteral("Enviar Para"));
    btCliente =
        NewStandardButton(tsEnviarPara, "btCliente", QStringLiteral("Cliente"), QStringLiteral("ADD_GRID"));
    btFornecedor = NewStandardButton(tsEnviarPara, "btFornecedor", QStringLiteral("Fornecedor"),
                                     QStringLiteral("ADD_GRID"));
    btRepresentante = NewStandardButton(tsEnviarPara, "btRepresentante", QStringLiteral("Representante"),
                                        QStringLiteral("ADD_GRID"));
    btManual =
        NewStandardButton(tsEnviarPara, "btManual", QStringLiteral("Manual"), QStringLiteral("ADD_GRID"));
    cbSelecionarTodos = new QCheckBox(QStringLiteral("Selecionar Todos com Endereço de Email"), tsEnviarPara);
    cbSelecionarTodos->setObjectName(QStringLiteral("cbSelecionarTodos"));
    dbgDestinatarios = new QTableWidget(0, 2, tsEnviarPara);
    dbgDestinatarios->setObjectName(QStringLiteral("dbgDestinatarios"));
    dbgDestinatarios->setHorizontalHeaderLabels({QStringLiteral("Endereço"), QStringLiteral("Tipo")});
    // The grid is read-only with one selected row at a time, because btRemoverClick removes only
    // the current row.
    dbgDestinatarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDestinatarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDestinatarios->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDestinatarios->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dbgDestinatarios->verticalHeader()->hide();
    btRemover = NewStandardButton(tsEnviarPara, "btRemover", QStringLiteral("Remover Endereço"),
                                  QStringLiteral("EXCLUIR_GRID"));

    auto* botoes = new QHBoxLayout;
    for (QWidget* w : {btCliente, btFornecedor, btRepresentante, btManual})
        botoes->addWidget(w);
    botoes->addStretch();
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(btRemover);
    auto* layout = new QVBoxLayout(tsEnviarPara);
    layout->addLayout(botoes);
    layout->addWidget(cbSelecionarTodos);
    layout->addWidget(dbgDestinatarios);
    layout->addLayout(baixo);

    connect(btCliente, &QAbstractButton::clicked, this, &TfrmEnviarEmailPadrao::btClienteClick);
    connect(btFornecedor, &QAbstractButton::clicked, this, &TfrmEnviarEmailPadrao::btFornecedorClick);
    connect(btRepresentante, &QAbstractButton::clicked, this, &TfrmEnviarEmailPadrao::btRepresentanteClick);
    connect(btManual, &QAbstractButton::clicked, this, &TfrmEnviarEmailPadrao::btManualClick);
    connect(btRemover, &QAbstractButton::clicked, this, &TfrmEnviarEmailPadrao::btRemoverClick);
}

// The attachment is a typed path with no file picker. EnviarPorSmtp strips quotes from it before
// use.
void TfrmEnviarEmailPadrao::criarPaginaEmail() {
    tsEmail = new QWidget;
    tsEmail->setObjectName(QStringLiteral("tsEmail"));
    pcPaginas->addTab(tsEmail, QStringLiteral("Email"));
    edAssunto = new TKxEdit(tsEmail);
    edAssunto->setObjectName(QStringLiteral("edAssunto"));
    edMensagem = new QTextEdit(tsEmail);
    edMensagem->setObjectName(QStringLiteral("edMensagem"));
    edMensagem->setAcceptRichText(true);
    edMensagem->setHtml(QString());
    gbAnexo = new QGroupBox(QStringLiteral("Anexo"), tsEmail);
    gbAnexo->setObjectName(QStringLiteral("gbAnexo"));
    edAnexo = new TKxEdit(gbAnexo);
    edAnexo->setObjectName(QStringLiteral("edAnexo"));
    (new QHBoxLayout(gbAnexo))->addWidget(edAnexo);
    btEnviarEmail =
        NewStandardButton(tsEmail, "btEnviarEmail", QStringLiteral("Enviar Email"), QStringLiteral("EMAIL"));
    connect(btEnviarEmail, &QAbstractButton::clicked, this, &TfrmEnviarEmailPadrao::btEnviarEmailClick);

    auto* layout = new QVBoxLayout(tsEmail);
    layout->addWidget(new QLabel(QStringLiteral("Assunto"), tsEmail));
    layout->addWidget(edAssunto);
    layout->addWidget(new QLabel(QStringLiteral("Mensagem:"), tsEmail));
    layout->addWidget(criarFerramentas());
    layout->addWidget(edMensagem, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(gbAnexo, 1);
    baixo->addWidget(btEnviarEmail);
    layout->addLayout(baixo);
}

// The button is created without a parent. Adding it to the toolbar's layout makes barra its
// parent.
QToolButton* TfrmEnviarEmailPadrao::ferramenta(const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus); // the editor keeps its selection
    return b;
}

QWidget* TfrmEnviarEmailPadrao::criarFerramentas() {
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("pnFerramentas"));
    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Creates a tool button, connects its click to the given action and places it in the bar, in
    // call order.
    auto acao = [&](const char* nome, const QString& texto, const QString& dica, auto fazer) {
        QToolButton* b = ferramenta(nome, texto, dica);
        connect(b, &QToolButton::clicked, this, fazer);
        layout->addWidget(b);
        return b;
    };
    acao("tbNegrito", QStringLiteral("N"), QStringLiteral("Negrito"), [this] {
        QTextCharFormat f;
        // Toggles bold: anything heavier than normal at the cursor becomes normal, and anything
        // else becomes bold.
        f.setFontWeight(edMensagem->textCursor().charFormat().fontWeight() > QFont::Normal ? QFont::Normal
                                                                                           : QFont::Bold);
        formatar(f);
    });
    acao("tbItalico", QStringLiteral("I"), QStringLiteral("Itálico"), [this] {
        QTextCharFormat f;
        f.setFontItalic(!edMensagem->textCursor().charFormat().fontItalic());
        formatar(f);
    });
    acao("tbSublinhado", QStringLiteral("S"), QStringLiteral("Sublinhado"), [this] {
        QTextCharFormat f;
        f.setFontUnderline(!edMensagem->textCursor().charFormat().fontUnderline());
        formatar(f);
    });
    acao("tbCor", QStringLiteral("Cor"), QStringLiteral("Cor do texto"), [this] { escolherCor(); });
    cbFonte = new QFontComboBox;
    cbFonte->setObjectName(QStringLiteral("cbFonte"));
    // Like the tool buttons, the combo boxes take no focus, so choosing from them keeps the
    // editor's selection.
    cbFonte->setFocusPolicy(Qt::NoFocus);
    connect(cbFonte, &QFontComboBox::currentFontChanged, this, [this](const QFont& fonte) {
        QTextCharFormat f;
        f.setFontFamily(fonte.family());
        formatar(f);
    });
    layout->addWidget(cbFonte);
    cbTamanho = new QComboBox;
    cbTamanho->setObjectName(QStringLiteral("cbTamanho"));
    cbTamanho->setFocusPolicy(Qt::NoFocus);
    for (const auto& t : kTamanhos)
        cbTamanho->addItem(QString::fromUtf8(t.nome), t.pontos);
    cbTamanho->setCurrentIndex(2);
    // activated fires only on a user choice, not on the setCurrentIndex above, so building the
    // list formats nothing. The item data gives the points, for example "Grande" gives 24.
    connect(cbTamanho, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        QTextCharFormat f;
        f.setFontPointSize(cbTamanho->itemData(i).toInt());
        formatar(f);
    });
    layout->addWidget(cbTamanho);
    acao("tbNumerada", QStringLiteral("1."), QStringLiteral("Numeração"), [this] { lista(true); });
    acao("tbMarcadores", QStringLiteral("•"), QStringLiteral("Marcadores"), [this] { lista(false); });
    acao("tbDiminuirRecuo", QStringLiteral("<<"), QStringLiteral("Diminuir recuo"), [this] { recuo(-1); });
    acao("tbAumentarRecuo", QStringLiteral(">>"), QStringLiteral("Aumentar recuo"), [this] { recuo(1); });
    // AlignAbsolute keeps left and right literal, even in a right-to-left layout.
    acao("tbEsquerda", QStringLiteral("E"), QStringLiteral("Alinhar à esquerda"),
         [this] { edMensagem->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    acao("tbCentro", QStringLiteral("C"), QStringLiteral("Centralizar"),
         [this] { edMensagem->setAlignment(Qt::AlignHCenter); });
    acao("tbDireita", QStringLiteral("D"), QStringLiteral("Alinhar à direita"),
         [this] { edMensagem->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    acao("tbImagem", QStringLiteral("Img"), QStringLiteral("Inserir imagem"), [this] { inserirImagem(); });
    acao("tbLinha", QStringLiteral("—"), QStringLiteral("Inserir linha horizontal"),
         [this] { edMensagem->textCursor().insertHtml(QStringLiteral("<hr />")); });
    acao("tbRecortar", QStringLiteral("Recortar"), QStringLiteral("Recortar"), [this] { edMensagem->cut(); });
    acao("tbCopiar", QStringLiteral("Copiar"), QStringLiteral("Copiar"), [this] { edMensagem->copy(); });
    acao("tbColar", QStringLiteral("Colar"), QStringLiteral("Colar"), [this] { edMensagem->paste(); });
    acao("tbHiperlink", QStringLiteral("Hiperlink"), QStringLiteral("Hiperlink"),
         [this] { inserirHiperlink(); });
    acao("tbDesfazer", QStringLiteral("Desfazer"), QStringLiteral("Desfazer"),
         [this] { edMensagem->undo(); });
    layout->addStretch();
    return barra;
}

// The panel is shown inside pfEnvio as its own centred dialog, separate from the screen, and
// btFecharEnvio only rejects that dialog.
void TfrmEnviarEmailPadrao::criarEnvio() {
    pnEnvio = new TKxDesignPanel(this);
    pnEnvio->setObjectName(QStringLiteral("pnEnvio"));
    pnEnvio->resize(460, 380);
    rgFormaEnvio = new TKxRadioGroup(pnEnvio);
    rgFormaEnvio->setObjectName(QStringLiteral("rgFormaEnvio"));
    rgFormaEnvio->setTitle(QStringLiteral(" Forma de envio "));
    rgFormaEnvio->SetItems(
        {QStringLiteral("Enviar direto via SMTP"), QStringLiteral("Enviar para o Microsoft Outlook")});
    // SMTP is the default; btEnviarEmailsClick treats index 1 as the mail client and any other
    // index as SMTP.
    rgFormaEnvio->SetItemIndex(0);
    edSenha = new QLineEdit(pnEnvio);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    auto* gbLog = new QGroupBox(QStringLiteral("Log"), pnEnvio);
    gbLog->setObjectName(QStringLiteral("gbLog"));
    mmLog = new QPlainTextEdit(gbLog);
    mmLog->setObjectName(QStringLiteral("mmLog"));
    mmLog->setReadOnly(true);
    // colour 13828095 of the form: red 255, green 255, blue 210
    mmLog->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffd2; }"));
    (new QVBoxLayout(gbLog))->addWidget(mmLog);
    btEnviarEmails = NewStandardButton(pnEnvio, "btEnviarEmails", kEnviarEmails, QStringLiteral("EMAIL"));
    btFecharEnvio =
        NewStandardButton(pnEnvio, "btFecharEnvio", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* layout = new QVBoxLayout(pnEnvio);
    layout->addWidget(rgFormaEnvio);
    layout->addWidget(new QLabel(QStringLiteral("Senha do SMTP"), pnEnvio));
    layout->addWidget(edSenha);
    layout->addWidget(gbLog, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btEnviarEmails);
    botoes->addWidget(btFecharEnvio);
    layout->addLayout(botoes);

    pfEnvio = new TKxPanelForm(this);
    pfEnvio->setObjectName(QStringLiteral("pfEnvio"));
    pfEnvio->SetPanel(pnEnvio);
    TFormConfig& c = pfEnvio->FormConfig();
    c.Caption = QStringLiteral("Envio de Email");
    c.BorderIcons = TBorderIcon::biSystemMenu;
    c.BorderStyle = TFormBorderStyle::bsSingle;
    c.Position = TPosition::poScreenCenter;
    // The send runs from this panel's button, so the panel stays open and its log visible while
    // the recipients are processed.
    connect(btEnviarEmails, &QAbstractButton::clicked, this, &TfrmEnviarEmailPadrao::btEnviarEmailsClick);
    connect(btFecharEnvio, &QAbstractButton::clicked, pfEnvio->Form(), &QDialog::reject);
}

// Every time the screen is shown, the password box goes back to the stored one, replacing whatever
// was typed earlier.
void TfrmEnviarEmailPadrao::FormShow() {
    TfMdiChild::FormShow();
    edSenha->setText(Mail::SenhaGuardada());
}

// Blank text, for example a customer with no e-mail, is ignored silently. An invalid address gets
// a warning and is left out. The grid is redrawn only when Adicionar reports that the list
// changed.
void TfrmEnviarEmailPadrao::AdicionarEndereco(const QString& endereco, const QString& tipo) {
    const QString e = endereco.trimmed();
    if (e.isEmpty())
        return;
    if (!Mail::EnderecoValido(e)) {
        Dialogs::Warning(Mail::EnderecoInvalido(e));
        return;
    }
    if (m_destinatarios.Adicionar(e, tipo))
        atualizarGrade();
}

// Rows are written in the order of Linhas, so a grid row number is also an index into
// m_destinatarios.
void TfrmEnviarEmailPadrao::atualizarGrade() {
    const auto& linhas = m_destinatarios.Linhas();
    dbgDestinatarios->setRowCount(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        dbgDestinatarios->setItem(i, 0, new QTableWidgetItem(linhas[i].endereco));
        dbgDestinatarios->setItem(i, 1, new QTableWidgetItem(linhas[i].tipo));
    }
}

// Every valid address is added before a single warning lists the rejected ones, one per line. The
// checkbox is then cleared, so the next click on an add button goes back to the single-record
// search.
void TfrmEnviarEmailPadrao::adicionarTodos(Mail::TCadastro cadastro) {
    QStringList invalidos;
    for (const QString& e : Mail::TodosComEmail(cadastro)) {
        if (Mail::EnderecoValido(e.trimmed()))
            m_destinatarios.Adicionar(e, Mail::TipoDe(cadastro));
        else
            invalidos << e.simplified();
    }
    atualizarGrade();
    cbSelecionarTodos->setChecked(false);
    if (!invalidos.isEmpty())
        Dialogs::Warning(QStringLiteral("Endereços de email inválidos não incluídos:\n") +
                         invalidos.join(QLatin1Char('\n')));
}

// The customer search is the generic search's customer entry.
void TfrmEnviarEmailPadrao::btClienteClick() {
    // With the checkbox set, the search is skipped and the whole customer register is added.
    if (cbSelecionarTodos->isChecked())
        return adicionarTodos(Mail::TCadastro::Cliente);
    TfrmFind frm(this);
    frm.edtCodPesquisa->setText(QStringLiteral("0"));
    // An address is looked up only when the search was accepted with a code of 0 or more.
    if (frm.ShowModal() == QDialog::Accepted && frm.CodigoSelecionadoNum >= 0)
        AdicionarEndereco(Mail::EmailDoCliente(frm.CodigoSelecionadoNum),
                          Mail::TipoDe(Mail::TCadastro::Cliente));
}

void TfrmEnviarEmailPadrao::btFornecedorClick() {
    if (cbSelecionarTodos->isChecked())
        return adicionarTodos(Mail::TCadastro::Fornecedor);
    TfrmFind frm(this);
    frm.setWindowTitle(QStringLiteral("Procura por Fornecedor"));
    // The supplier search is defined here as a field list plus SELECT and FROM parts, and it
    // returns each supplier's code, name and E_MAIL.
    frm.DefinirPesquisa({QStringLiteral("Código[codigo:INT]=Fornecedor[nome:STR]=Email[E_MAIL:STR]="),
                         QStringLiteral("SELECT Codigo, NOME, E_MAIL"), QStringLiteral("FROM Fornecedor")});
    // The supplier register's field presentation, when the ERP module is there.
    for (QObject* module : GetSistema().DataModules())
        if (module->objectName() == QLatin1String("dmIBCadastros"))
            frm.DefinirReferencias({module->findChild<TClientDataSet*>(QStringLiteral("cdsFornecedor"))});
    // The address is taken from the current row of the search result, and only when it was
    // accepted and that result is open and not empty.
    if (frm.ShowModal() == QDialog::Accepted && frm.cdsProcura->Active() && !frm.cdsProcura->IsEmpty())
        AdicionarEndereco(frm.cdsProcura->FieldByName(QStringLiteral("E_MAIL")).AsString(),
                          Mail::TipoDe(Mail::TCadastro::Fornecedor));
}

void TfrmEnviarEmailPadrao::btRepresentanteClick() {
    if (cbSelecionarTodos->isChecked())
        return adicionarTodos(Mail::TCadastro::Representante);
    // Unlike the other searches, this one's dialog result is not checked. A non-empty Selecionados
    // decides whether an address is taken.
    TfrmPesquisaPadrao frm(this);
    frm.Titulo = QStringLiteral("Pesquisa por Representante");
    const auto campo = [](const char* nome, const char* titulo, int largura, bool chave) {
        TCampoPesquisa c;
        c.NomeCampo = QLatin1String(nome);
        c.Titulo = QString::fromUtf8(titulo);
        c.Largura = largura;
        c.Chave = chave;
        return c;
    };
    frm.Campos = {campo("NOME_RE", "Nome", 40, false), campo("FANTASIA_RE", "Fantasia", 40, false),
                  campo("EMAIL_RE", "EMAIL", 40, false), campo("COD_RE", "Código", 10, true)};
    frm.Partes.SqlSelect =
        QStringList{QStringLiteral("SELECT distinct nome_RE, FANTASIA_RE, EMAIL_RE, cod_RE")};
    frm.Partes.SqlFrom = QStringList{QStringLiteral("FROM Representante")};
    frm.Partes.SqlOrdem = QStringList{QStringLiteral("order by NOME_RE")};
    frm.ShowModal();
    if (!frm.Selecionados.isEmpty() && frm.cdsPesquisa->Active() && !frm.cdsPesquisa->IsEmpty())
        AdicionarEndereco(frm.cdsPesquisa->FieldByName(QStringLiteral("EMAIL_RE")).AsString(),
                          Mail::TipoDe(Mail::TCadastro::Representante));
}

// Cancelling the input box gives no value, so nothing is added.
void TfrmEnviarEmailPadrao::btManualClick() {
    const std::optional<QString> email =
        Dialogs::InputQuery(QStringLiteral("Digite o Email"), QStringLiteral("Email"));
    if (email)
        AdicionarEndereco(*email, QStringLiteral("Manual"));
}

// Does nothing when no row is current or the row lies past the end of the list.
void TfrmEnviarEmailPadrao::btRemoverClick() {
    const int linha = dbgDestinatarios->currentRow();
    if (linha < 0 || linha >= m_destinatarios.Quantidade())
        return;
    m_destinatarios.Remover(linha);
    atualizarGrade();
}

// Blocks until the panel closes. Nothing here clears mmLog, so lines from earlier sends remain.
void TfrmEnviarEmailPadrao::btEnviarEmailClick() {
    pfEnvio->ShowModal();
}

// The send runs inside the click handler, so the event loop cannot paint until it returns. repaint
// draws each line at once.
void TfrmEnviarEmailPadrao::log(const QString& linha) {
    mmLog->appendPlainText(linha);
    mmLog->repaint();
}

// Recipients go in grid order. The body is the editor's whole HTML document, together with every
// image path remembered by inserirImagem.
void TfrmEnviarEmailPadrao::btEnviarEmailsClick() {
    Mail::TPedidoEnvio pedido;
    for (const Mail::TDestinatario& d : m_destinatarios.Linhas())
        pedido.destinatarios << d.endereco;
    pedido.assunto = edAssunto->text();
    pedido.html = edMensagem->toHtml();
    pedido.imagensInseridas = m_imagens;
    pedido.anexo = edAnexo->text();
    pedido.senha = edSenha->text();
    // The request is checked before the button is locked, so a failing check leaves the button
    // untouched and sends nothing.
    const QString falta = Mail::VerificarPedido(pedido);
    if (!falta.isEmpty()) {
        Dialogs::Warning(falta);
        return;
    }
    TRestauraBotao restaura(btEnviarEmails);
    const auto registrar = [this](const QString& linha) { log(linha); };
    const QVector<Mail::TResultadoEnvio> r = rgFormaEnvio->ItemIndex() == 1
                                                 ? Mail::EnviarPorClienteEmail(pedido, registrar)
                                                 : Mail::EnviarPorSmtp(pedido, registrar);
    // The summary is shown only when the send returned. An ESistemaError leaves this handler
    // before it, after TRestauraBotao has restored the button.
    Dialogs::Information(Mail::Resumo(r));
}

// Without a selection, the format applies to the word under the cursor. It is also merged into the
// current format, so text typed next uses it too.
void TfrmEnviarEmailPadrao::formatar(const QTextCharFormat& formato) {
    QTextCursor cursor = edMensagem->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(formato);
    edMensagem->mergeCurrentCharFormat(formato);
}

void TfrmEnviarEmailPadrao::lista(bool numerada) {
    QTextCursor cursor = edMensagem->textCursor();
    // Turns the cursor's paragraph into a decimal list or a bullet list.
    cursor.createList(numerada ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
}

void TfrmEnviarEmailPadrao::recuo(int passo) {
    QTextCursor cursor = edMensagem->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    // The indent never drops below zero: at indent 0, a step of -1 stays at 0.
    f.setIndent(qMax(0, f.indent() + passo));
    cursor.setBlockFormat(f);
}

void TfrmEnviarEmailPadrao::escolherCor() {
    const std::optional<QColor> cor = Dialogs::ChooseColor(edMensagem->textColor());
    // A cancelled colour dialog changes nothing.
    if (!cor)
        return;
    QTextCharFormat f;
    f.setForeground(*cor);
    formatar(f);
}

void TfrmEnviarEmailPadrao::inserirImagem() {
    const QString arquivo = Dialogs::OpenFileName(QStringLiteral("Inserir Imagem"), QString(),
                                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.gif *.bmp)"));
    if (arquivo.isEmpty())
        return;
    // The path is remembered in m_imagens, which goes into the request so the image can be
    // embedded in the message.
    m_imagens.insert(arquivo);
    edMensagem->textCursor().insertImage(arquivo);
}

void TfrmEnviarEmailPadrao::inserirHiperlink() {
    const std::optional<QString> url = Dialogs::InputQuery(
        QStringLiteral("Hiperlink"), QStringLiteral("Endereço"), QStringLiteral("http://"));
    if (!url || url->trimmed().isEmpty())
        return;
    QTextCursor cursor = edMensagem->textCursor();
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(url->trimmed());
    f.setForeground(Qt::blue);
    f.setFontUnderline(true);
    // A selection becomes a blue, underlined link to the address. Without a selection, the address
    // itself is inserted as link text.
    if (cursor.hasSelection())
        cursor.mergeCharFormat(f);
    else
        cursor.insertText(url->trimmed(), f);
}

void TfrmEnviarEmailPadrao::Abrir(QWidget* mainWindow) {
    // When TrazerAberta finds no open screen of this type, a new one is shown without blocking,
    // with the main window as owner.
    if (!TrazerAberta<TfrmEnviarEmailPadrao>(mainWindow))
        (new TfrmEnviarEmailPadrao(mainWindow))->show();
}

void TfrmEnviarEmailPadrao::Registrar() {
    // Adds the screen to the tools menu, and Abrir runs whenever that entry is chosen.
    ToolsMenu::Register(QStringLiteral("Enviar &Email..."), QStringLiteral("mmEnviarEmail"),
                        &TfrmEnviarEmailPadrao::Abrir);
}
