/*
 * Builds the screen-parameters dialog as a fixed-size window: a scroll box of TParamItem cards
 * above a bar with save, search and close. PreencherItens reads the screen's parameter
 * declarations from GetParametrosSistema once and makes one card per declaration; each card loads
 * its value from PARAM and edits its own copy of the TParametro. Searching hides cards whose text
 * lacks the search text, rebuilding every card first when a search was already applied. Saving
 * hands every card's parameter to GravarParametros, asks before writing over values reported as
 * conflicting, and ends with accept.
 */
#include "framework/FParametrosFormulario.h"

#include "components/Application.h"
#include "components/UpperCaseValidator.h"
#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "core/GravacaoParametros.h"
#include "core/ParametrosSistema.h"
#include "framework/DialogRegistry.h"
#include "framework/StandardButton.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Parametros do Fomulário");
const QColor kFundo(255, 255, 223);
constexpr int kLargura = 741;
constexpr int kAltura = 446;
constexpr int kAlturaBotoes = 41;
constexpr int kAlturaItem = 85;

// Returns a copy of the given font at 16 points, bold or not.
QFont tamanho16(QFont font, bool negrito = false) {
    font.setPointSize(16);
    font.setBold(negrito);
    return font;
}

} // namespace

TParamItem::TParamItem(QWidget* parent, const TParametro& declaracao)
    : QFrame(parent), edValor(nullptr), cbValor(nullptr), m_parametro(declaracao) {
    // Named pi<group>_<key>, so each parameter's card has its own object name.
    setObjectName(QStringLiteral("pi%1_%2").arg(declaracao.Grupo(), declaracao.Chave()));
    setFixedHeight(kAlturaItem);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);

    const QString valor = m_parametro.Carregar();
    // Current and loaded value both start as what PARAM holds; the editors change only the current
    // one.
    m_parametro.SetValor(valor);
    m_parametro.SetValorCarregado(valor);

    lbParametro = new QLabel(m_parametro.Chave(), this);
    lbParametro->setObjectName(QStringLiteral("lbParametro"));
    lbParametro->setFont(tamanho16(lbParametro->font(), true));
    lbParametro->setToolTip(QStringLiteral("Grupo: ") + m_parametro.Grupo());
    lbParametro->move(10, 5);
    lbParametro->adjustSize();
    // The card watches its own key label for the double click eventFilter handles.
    lbParametro->installEventFilter(this);

    // A carriage return alone breaks no line on screen.
    QString descricao = m_parametro.Descricao();
    descricao.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lbDescricao = new QLabel(descricao, this);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setWordWrap(true);
    lbDescricao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Key at the top left, description below it 470 pixels wide; the editor sits to the right at x
    // 500.
    lbDescricao->setGeometry(10, 30, 470, 50);

    // No options means free text in a line edit; options mean a combo box listing only them.
    if (m_parametro.Opcoes().isEmpty()) {
        edValor = new QLineEdit(valor, this);
        edValor->setObjectName(QStringLiteral("edValor"));
        // Values of secret keys are typed masked.
        if (TParametrosSistema::Secreto(m_parametro.Chave()))
            edValor->setEchoMode(QLineEdit::Password);
        connect(edValor, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_parametro.SetValor(text); });
    } else {
        cbValor = new QComboBox(this);
        cbValor->setObjectName(QStringLiteral("cbValor"));
        cbValor->addItems(m_parametro.Opcoes());
        // The stored value is matched to an option ignoring case, the last match winning; with no
        // match the index stays -1 and nothing is selected. Example: value "s" with options "S"
        // and "N" selects index 0.
        int selecionado = -1;
        for (int i = 0; i < m_parametro.Opcoes().size(); ++i)
            if (m_parametro.Opcoes()[i].compare(valor, Qt::CaseInsensitive) == 0)
                selecionado = i;
        cbValor->setCurrentIndex(selecionado);
        connect(cbValor, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
            // Index -1 leaves the value alone, so an unmatched stored value is kept as loaded.
            if (index >= 0)
                m_parametro.SetValor(cbValor->itemText(index));
        });
    }
    // Exactly one of edValor and cbValor is set above, so editor is never null.
    QWidget* editor = edValor ? static_cast<QWidget*>(edValor) : cbValor;
    editor->setFont(tamanho16(editor->font()));
    editor->setGeometry(500, 12, 200, editor->sizeHint().height());
}

// Any kind other than 1 and 2 joins key and description directly, as kind 0 does.
QString TParamItem::TextoPesquisa(int tipo) const {
    switch (tipo) {
    case 1:
        return m_parametro.Chave();
    case 2:
        return m_parametro.Descricao();
    default:
        return m_parametro.Chave() + m_parametro.Descricao();
    }
}

bool TParamItem::eventFilter(QObject* watched, QEvent* event) {
    // Only a double click on the key label is consumed; every other event passes on.
    if (watched == lbParametro && event->type() == QEvent::MouseButtonDblClick) {
        copiarParaAreaTransferencia();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TParamItem::copiarParaAreaTransferencia() {
    // The tooltip already reads "Grupo: <group>", so the text becomes "Parâmetro Grupo: <group>
    // Param: <key> que <description>".
    QApplication::clipboard()->setText(QStringLiteral("Parâmetro ") + lbParametro->toolTip() +
                                       QStringLiteral(" Param: ") + m_parametro.Chave() +
                                       QStringLiteral(" que ") + m_parametro.Descricao());
    // The key turns blue to show it was copied, and stays blue.
    QPalette azul = lbParametro->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    lbParametro->setPalette(azul);
}

TfrmParametrosFormulario::TfrmParametrosFormulario(QWidget* owner, const QString& tela)
    : TfMdiChild(owner, QStringLiteral("/Parametros")), m_tela(tela.toUpper()) {
    criar();
    PreencherItens();
}

void TfrmParametrosFormulario::Registrar() {
    DialogRegistry::Register(QStringLiteral("TfrmParametrosFormulario"),
                             [](QWidget* owner, const TDialogArgs& args) {
                                 return new TfrmParametrosFormulario(owner, args.tela);
                             });
}

void TfrmParametrosFormulario::criar() {
    setObjectName(QStringLiteral("frmParametrosFormulario"));
    setWindowTitle(kCaption);
    setFixedSize(kLargura, kAltura);
    cpbLogSis->hide(); // no maintenance menu of its own

    scParametros = new QScrollArea(this);
    scParametros->setObjectName(QStringLiteral("scParametros"));
    scParametros->setWidgetResizable(true);
    scParametros->setFocusPolicy(Qt::StrongFocus);
    // The scroll box fills the window above the 41-pixel bar: 741 by 405, with the bar at y 405.
    scParametros->setGeometry(0, 0, kLargura, kAltura - kAlturaBotoes);
    pnParametros = new QWidget;
    pnParametros->setObjectName(QStringLiteral("pnParametros"));
    pnParametros->setAutoFillBackground(true);
    QPalette fundo = pnParametros->palette();
    fundo.setColor(QPalette::Window, kFundo);
    pnParametros->setPalette(fundo);
    m_pilha = new QVBoxLayout(pnParametros);
    m_pilha->setContentsMargins(0, 0, 0, 0);
    m_pilha->setSpacing(0);
    // The stretch stays last, so cards inserted before it pack at the top.
    m_pilha->addStretch();
    scParametros->setWidget(pnParametros);

    pnBotoes = new QWidget(this);
    pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
    pnBotoes->setGeometry(0, kAltura - kAlturaBotoes, kLargura, kAlturaBotoes);
    btnGravar = NewStandardButton(pnBotoes, "btnGravar", QStringLiteral("&Gravar"), QStringLiteral("GRAVAR"));
    connect(btnGravar, &QPushButton::clicked, this,
            [this] { TApplication::Guard([&] { btnGravarClick(); }); });
    cbTipoPesq = new QComboBox(pnBotoes);
    cbTipoPesq->setObjectName(QStringLiteral("cbTipoPesq"));
    cbTipoPesq->addItems({QStringLiteral("Nome / Descrição Parâmetro"), QStringLiteral("Nome Parâmetro"),
                          QStringLiteral("Descrição Parâmetro")});
    cbTipoPesq->setCurrentIndex(0);
    edPesq = new QLineEdit(pnBotoes);
    edPesq->setObjectName(QStringLiteral("edPesq"));
    edPesq->setValidator(new TUpperCaseValidator(edPesq));
    btPesquisar =
        NewStandardButton(pnBotoes, "btPesquisar", QStringLiteral("Pesquisar"), QStringLiteral("PESQUISAR"));
    connect(btPesquisar, &QPushButton::clicked, this,
            [this] { TApplication::Guard([&] { btPesquisarClick(); }); });
    btnFechar = NewStandardButton(pnBotoes, "btnFechar", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    // Fechar rejects, while a save ends with accept.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout(pnBotoes);
    botoes->setContentsMargins(6, 6, 6, 6);
    botoes->addWidget(btnGravar);
    botoes->addWidget(cbTipoPesq);
    botoes->addWidget(edPesq, 1);
    botoes->addWidget(btPesquisar);
    botoes->addWidget(btnFechar);
}

void TfrmParametrosFormulario::PreencherItens() {
    // Declarations are read once and cached; later calls rebuild only the cards, whose
    // constructors read PARAM again.
    if (!m_declaracoesLidas) {
        m_declaracoes = GetParametrosSistema().ParametersOfForm(m_tela);
        m_declaracoesLidas = true;
    }
    // Only empties the list; a caller that rebuilds deletes the old cards first.
    m_itens.clear();
    // Each card goes on top of the ones before it: the list comes in
    // descending key order, the user reads it ascending.
    for (const TParametro* declaracao : m_declaracoes) {
        auto* item = new TParamItem(pnParametros, *declaracao);
        m_pilha->insertWidget(0, item);
        item->show();
        m_itens << item;
    }
    scParametros->verticalScrollBar()->setValue(0);
}

void TfrmParametrosFormulario::btPesquisarClick() {
    // Updates stay off while cards are deleted, rebuilt and hidden; TReativar turns them back on
    // at every exit, the early return and any exception included.
    pnParametros->setUpdatesEnabled(false);
    struct TReativar {
        QWidget* w;
        ~TReativar() { w->setUpdatesEnabled(true); }
    } reativar{pnParametros};
    if (m_filtrado) {
        // Starting again from PARAM drops what was edited and not saved.
        const QVector<TParamItem*> antigos = m_itens;
        m_itens.clear();
        for (TParamItem* item : antigos)
            delete item;
        m_filtrado = false;
        PreencherItens();
    }
    // An empty search after a rebuild leaves every card visible and m_filtrado false.
    const QString texto = edPesq->text().toUpper();
    if (texto.isEmpty())
        return;
    m_filtrado = true;
    const int tipo = cbTipoPesq->currentIndex();
    // Without an earlier search the cards are not rebuilt, so edits survive and cards are only
    // hidden. The combo's index order matches TextoPesquisa's codes: 0 both, 1 key, 2 description.
    for (TParamItem* item : m_itens)
        item->setVisible(item->TextoPesquisa(tipo).toUpper().contains(texto));
    scParametros->verticalScrollBar()->setValue(0);
}

void TfrmParametrosFormulario::btnGravarClick() {
    QVector<TParametro*> parametros;
    // Hidden cards go to GravarParametros too, with whatever they hold.
    for (TParamItem* item : m_itens)
        parametros << &item->Parametro();
    const QVector<TParamConflito> conflitos = GravarParametros(parametros);
    if (!conflitos.isEmpty()) {
        QString lista;
        for (const TParamConflito& c : conflitos) {
            // Secret values are masked in the confirmation text.
            const bool secreto = TParametrosSistema::Secreto(c.chave);
            lista += QStringLiteral("\nGrupo: %1 Param: %2 - valor atual: \"%3\"")
                         .arg(c.grupo, c.chave, secreto ? QStringLiteral("********") : c.atual);
        }
        // The default answer is No; declining returns with the dialog still open.
        if (!Dialogs::Confirm(
                QStringLiteral("Os parâmetros abaixo foram alterados por outro usuário depois que "
                               "esta tela foi aberta:") +
                    lista + QStringLiteral("\n\nDeseja gravar os valores desta tela sobre eles?"),
                mbNo))
            return;
        // Called again with the extra flag set once the user agrees to overwrite.
        GravarParametros(parametros, true);
    }
    accept();
}

void TfrmParametrosFormulario::FormShow() {
    // After the base class's show handling, focus goes to the scroll box and the list starts at
    // its top.
    TfMdiChild::FormShow();
    scParametros->setFocus();
    scParametros->verticalScrollBar()->setValue(0);
}

void TfrmParametrosFormulario::FormKeyPress(QChar& key) {
    // Enter in the search box runs the search; the key is cleared so the base handler does not act
    // on it too.
    if (key == QLatin1Char('\r') && QApplication::focusWidget() == edPesq) {
        key = QChar();
        TApplication::Guard([this] { btPesquisarClick(); });
        return;
    }
    TfMdiChild::FormKeyPress(key);
}
