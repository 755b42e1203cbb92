/*
 * Sends an internal task to the tracker: the user picks project, type, situation, priority and
 * assignee, then writes a title, a description and attachments. On show, FormShow lists the
 * tracker users; with no personal key it opens the login panel, and with a key it loads the lookup
 * lists through CarregarListas and resets the form with NovaTarefa. A login sets m_apiKey and
 * m_usuarioTracker and reloads the lists only when the key changed. setPronto keeps sending and
 * attachments off until NovaTarefa has run. Sending checks the required fields, can attach the
 * screen image captured at construction, uploads the attachments, creates the issue and copies its
 * number to the clipboard.
 */
#include "services/tracker/UfrmRedmineInterno.h"

#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "framework/DialogRegistry.h"
#include "framework/StandardButton.h"
#include "framework/uPanelForm.h"
#include "services/maker/HttpOru.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Serves as both the window's object name and the key Registrar files the factory under.
const QString kClasse = QStringLiteral("TfrmRedmineInterno");
// The project whose members, when they are also among the listed tracker users, fill the assignee
// list.
constexpr qint64 kProjetoSuporte = 83;

QComboBox* combo(QWidget* parent, const char* nome) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(nome));
    return c;
}

// Fills a lookup combo: each id once, in the order given.
void preencher(QComboBox* c, QVector<TNomeId> itens, bool porNome) {
    // A stable sort keeps the given order among equal names. After sorting, a repeated id keeps
    // only its first entry. Example: (2,"B"), (1,"A"), (2,"C") by name gives A(1), B(2), and C is
    // dropped because id 2 is already there. The combo ends with no selection.
    if (porNome)
        std::stable_sort(itens.begin(), itens.end(),
                         [](const TNomeId& a, const TNomeId& b) { return a.nome < b.nome; });
    c->clear();
    for (const TNomeId& i : itens)
        if (c->findData(i.id) < 0)
            c->addItem(i.nome, i.id);
    c->setCurrentIndex(-1);
}

// With no selection this returns 0, which the send checks treat as a field not filled in.
qint64 escolhido(const QComboBox* c) {
    return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong();
}

// An id that is not in the combo makes findData return -1, which clears the selection.
void escolher(QComboBox* c, qint64 id) {
    c->setCurrentIndex(c->findData(id));
}

// Returns the first non-loopback IPv4 address in the order Qt lists them; with none, it returns
// the loopback text.
QString ipLocal() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

} // namespace

TfrmRedmineInterno::TfrmRedmineInterno(QWidget* owner, const TDialogArgs& args)
    : TfMdiChild(owner, args.caminhoTela), m_tela(owner) {
    setObjectName(kClasse);
    setWindowTitle(QStringLiteral("Enviar Tarefa Redmine"));
    resize(800, 640);
    // An empty key here means FormShow opens the login panel instead of loading the lists.
    m_apiKey = TTrackerClient::ChavePessoal();

    cbUsuario = combo(this, "cbUsuario");
    // The user is never chosen by hand; NovaTarefa selects it from the task defaults.
    cbUsuario->setEnabled(false);
    cbProjeto = combo(this, "cbProjeto");
    cbTipo = combo(this, "cbTipo");
    cbSituacao = combo(this, "cbSituacao");
    cbPrioridade = combo(this, "cbPrioridade");
    cbAtribuido = combo(this, "cbAtribuido");
    edCaminhoTela = new QLineEdit(this);
    edCaminhoTela->setObjectName(QStringLiteral("edCaminhoTela"));
    dbTitulo = new QLineEdit(this);
    dbTitulo->setObjectName(QStringLiteral("dbTitulo"));
    dbTitulo->setMaxLength(255);
    dbDescricao = new QPlainTextEdit(this);
    dbDescricao->setObjectName(QStringLiteral("dbDescricao"));
    edTicket = new QLineEdit(this);
    edTicket->setObjectName(QStringLiteral("edTicket"));
    edTicket->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edTicket));
    anexos = new TGradeAnexos(this);
    btAddImgTxt = NewStandardButton(this, "btAddImgTxt", QStringLiteral("Imagem"), QStringLiteral("IMAGEM"));
    btAddImgTxt->setToolTip(QStringLiteral("Adicionar Imagem na Descrição"));
    cbImgTela = new QCheckBox(QStringLiteral("Adicionar Imagem da Tela na Tarefa"), this);
    cbImgTela->setObjectName(QStringLiteral("cbImgTela"));
    cbImgTela->setChecked(true);
    btAlterarUsuario = NewStandardButton(this, "btAlterarUsuario", QStringLiteral("Alterar Usuário"),
                                         QStringLiteral("USUARIO"));
    btAddTarefaRedmine = NewStandardButton(this, "btAddTarefaRedmine",
                                           QStringLiteral("Enviar Tarefa Redmine"), QStringLiteral("OK"));
    bitFechar = NewStandardButton(this, "bitFechar", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), cbUsuario);
    form->addRow(QStringLiteral("Projeto"), cbProjeto);
    form->addRow(QStringLiteral("Tipo"), cbTipo);
    form->addRow(QStringLiteral("Situação"), cbSituacao);
    form->addRow(QStringLiteral("Prioridade"), cbPrioridade);
    auto* lbAtribuido = new QLabel(QStringLiteral("Atribuído para"), this);
    QFont negrito = lbAtribuido->font();
    negrito.setBold(true);
    lbAtribuido->setFont(negrito);
    cbAtribuido->setFont(negrito);
    form->addRow(lbAtribuido, cbAtribuido);
    form->addRow(QStringLiteral("Caminho Tela"), edCaminhoTela);
    form->addRow(QStringLiteral("Ticket"), edTicket);
    form->addRow(QStringLiteral("Título"), dbTitulo);
    form->addRow(QStringLiteral("Descrição"), dbDescricao);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 2);
    auto* linhaAnexos = new QHBoxLayout;
    linhaAnexos->addWidget(anexos, 1);
    linhaAnexos->addWidget(btAddImgTxt, 0, Qt::AlignBottom);
    layout->addLayout(linhaAnexos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(cbImgTela);
    rodape->addStretch();
    rodape->addWidget(btAlterarUsuario);
    rodape->addWidget(btAddTarefaRedmine);
    rodape->addWidget(bitFechar);
    layout->addLayout(rodape);

    montarLogin();
    montarImagens();
    // Kept off until NovaTarefa runs, so nothing can be sent before a key and the lists exist.
    setPronto(false);
    connect(btAlterarUsuario, &QPushButton::clicked, this, &TfrmRedmineInterno::btAlterarUsuarioClick);
    connect(btAddTarefaRedmine, &QPushButton::clicked, this, &TfrmRedmineInterno::btAddTarefaRedmineClick);
    connect(btAddImgTxt, &QPushButton::clicked, this, &TfrmRedmineInterno::btAddImgTxtClick);
    connect(bitFechar, &QPushButton::clicked, this, &QDialog::close);

    // Taken in the constructor, before this window is shown; an empty result later skips the image
    // even when the box is checked.
    m_imagemTela = CapturarTela(owner);
}

TfrmRedmineInterno::~TfrmRedmineInterno() = default;

void TfrmRedmineInterno::montarLogin() {
    pfLogin = new TKxPanelForm(this);
    pfLogin->setObjectName(QStringLiteral("pfLogin"));
    pfLogin->FormConfig().Caption = QStringLiteral("Login Redmine");
    pfLogin->FormConfig().Position = TPosition::poScreenCenter;
    pfLogin->FormConfig().BorderIcons = TBorderIcon::biSystemMenu;
    auto* panel = new TKxDesignPanel;
    edUsuario = new QLineEdit(panel);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edSenha = new QLineEdit(panel);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    btLogar = NewStandardButton(panel, "btLogar", QStringLiteral("Logar"), QStringLiteral("OK"));
    btFecharLogin =
        NewStandardButton(panel, "btFecharLogin", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Usuário"), edUsuario);
    form->addRow(QStringLiteral("Senha"), edSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btLogar);
    botoes->addWidget(btFecharLogin);
    form->addRow(botoes);
    panel->resize(340, 130);
    pfLogin->SetPanel(panel);
    // Clears both fields on every opening, so a password from an earlier login is never shown
    // again.
    pfLogin->Handlers().OnShow = [this] {
        edUsuario->clear();
        edSenha->clear();
        edUsuario->setFocus();
    };
    connect(btLogar, &QPushButton::clicked, this, &TfrmRedmineInterno::btLogarClick);
    // Enter in the password field logs in the same way as the button.
    connect(edSenha, &QLineEdit::returnPressed, this, &TfrmRedmineInterno::btLogarClick);
    connect(btFecharLogin, &QPushButton::clicked, pfLogin->Form(), &QDialog::reject);
}

void TfrmRedmineInterno::montarImagens() {
    pfAddImgTxt = new TKxPanelForm(this);
    pfAddImgTxt->setObjectName(QStringLiteral("pfAddImgTxt"));
    pfAddImgTxt->FormConfig().Caption = QStringLiteral("Adicionar Imagem na Descrição");
    pfAddImgTxt->FormConfig().Position = TPosition::poScreenCenter;
    auto* panel = new TKxDesignPanel;
    lbImagens = new QListWidget(panel);
    lbImagens->setObjectName(QStringLiteral("lbImagens"));
    btSelecImgTxt =
        NewStandardButton(panel, "btSelecImgTxt", QStringLiteral("Selecionar Imagem"), QStringLiteral("OK"));
    btFecharAddImgTxt =
        NewStandardButton(panel, "btFecharAddImgTxt", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(lbImagens);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btSelecImgTxt);
    botoes->addWidget(btFecharAddImgTxt);
    layout->addLayout(botoes);
    panel->resize(360, 260);
    pfAddImgTxt->SetPanel(panel);
    // The list is refilled from the current attachments each time the panel opens, with the first
    // row selected.
    pfAddImgTxt->Handlers().OnShow = [this] {
        lbImagens->clear();
        for (const TAnexo& a : anexos->Lista().Anexos())
            lbImagens->addItem(a.nome);
        lbImagens->setCurrentRow(0);
    };
    connect(btSelecImgTxt, &QPushButton::clicked, this, &TfrmRedmineInterno::btSelecImgTxtClick);
    connect(btFecharAddImgTxt, &QPushButton::clicked, pfAddImgTxt->Form(), &QDialog::reject);
}

void TfrmRedmineInterno::Registrar() {
    DialogRegistry::Register(kClasse, [](QWidget* owner, const TDialogArgs& args) -> TfMdiChild* {
        return new TfrmRedmineInterno(owner, args);
    });
}

void TfrmRedmineInterno::setPronto(bool pronto) {
    anexos->SetBotoesHabilitados(pronto);
    btAddImgTxt->setEnabled(pronto);
    cbImgTela->setEnabled(pronto);
    btAddTarefaRedmine->setEnabled(pronto);
}

// Ampersands are stripped from the screen path before it is shown. Users are sorted by id and put
// in the combo without a name sort, so cbUsuario stays in id order. An empty user list throws, so
// neither the login nor the lists follow. NovaTarefa runs only if a key is present once the login
// branch is done.
void TfrmRedmineInterno::FormShow() {
    TfMdiChild::FormShow();
    edCaminhoTela->setText(QString(CaminhoTela()).remove(QLatin1Char('&')));
    ExecutarAcao([this] {
        THttpOru oru(SegredosOru::ParTickets());
        m_usuarios = ListarUsuariosTracker(oru, QStringLiteral("Usuários"));
        if (m_usuarios.isEmpty())
            throw ESistemaError(QStringLiteral("Erro na consulta da listagem dos usuários do Redmine."));
        QVector<TNomeId> usuarios;
        for (const TUsuarioTracker& u : m_usuarios)
            usuarios.append({u.id, u.firstname + QLatin1Char(' ') + u.lastname});
        std::sort(usuarios.begin(), usuarios.end(),
                  [](const TNomeId& a, const TNomeId& b) { return a.id < b.id; });
        preencher(cbUsuario, usuarios, false);
        if (m_apiKey.isEmpty())
            pfLogin->ShowModal();
        else
            CarregarListas();
        if (!m_apiKey.isEmpty())
            NovaTarefa();
    });
}

// m_carregamentos counts the calls. Projects are narrowed to the current user's memberships and
// added in the order given, with no name sort and no duplicate check. Type and situation come from
// fixed pairs sorted by name, so types read Backlog (8) before Suporte (15). Assignees are the
// members of kProjetoSuporte that are also in m_usuarios.
void TfrmRedmineInterno::CarregarListas() {
    ++m_carregamentos;
    TTrackerClient tracker = TTrackerClient::ComChave(m_apiKey);
    const QVector<TProjetoTracker> projetos = tracker.Projetos(QStringLiteral("Projetos"));
    const TUsuarioAtual atual = tracker.UsuarioAtual(QStringLiteral("Projetos"));
    m_usuarioTracker = atual.id;
    cbProjeto->clear();
    for (const TProjetoListado& p : ProjetosDoUsuario(projetos, atual.projetos))
        cbProjeto->addItem(p.nome, p.id);
    preencher(cbSituacao, {{1, QStringLiteral("Nova")}, {2, QStringLiteral("Em andamento")}}, true);
    preencher(cbTipo, {{15, QStringLiteral("Suporte")}, {8, QStringLiteral("Backlog")}}, true);
    QVector<TNomeId> membros;
    for (const TNomeId& m : tracker.Membros(kProjetoSuporte, QStringLiteral("Usuários do Projeto")))
        if (std::any_of(m_usuarios.begin(), m_usuarios.end(),
                        [&](const TUsuarioTracker& u) { return u.id == m.id; }))
            membros << m;
    preencher(cbAtribuido, membros, true);
    preencher(cbPrioridade, tracker.Prioridades(QStringLiteral("Prioridades")), true);
}

// Fills the defaults for the current tracker user; any default id missing from its combo clears
// that combo, and the send checks will ask for it. The assignee is always left empty for the user
// to choose. Project, type, situation and ticket are locked, and then sending is turned on.
void TfrmRedmineInterno::NovaTarefa() {
    const TTarefa t = TarefaInterna(m_usuarioTracker);
    escolher(cbUsuario, t.usuario);
    escolher(cbProjeto, t.projeto);
    escolher(cbTipo, t.tipo);
    escolher(cbSituacao, t.situacao);
    escolher(cbPrioridade, t.prioridade);
    cbAtribuido->setCurrentIndex(-1);
    dbTitulo->clear();
    dbDescricao->clear();
    anexos->Limpar();
    cbProjeto->setEnabled(false);
    cbTipo->setEnabled(false);
    cbSituacao->setEnabled(false);
    edTicket->setEnabled(false);
    if (cbAtribuido->isEnabled())
        cbAtribuido->setFocus();
    setPronto(true);
}

void TfrmRedmineInterno::btAlterarUsuarioClick() {
    pfLogin->ShowModal();
}

// Blank fields stop with an alert. The password is checked trimmed but sent as typed. The tracker
// login must also belong to m_usuarios, or it is rejected as invalid. The lists are reloaded only
// for a different key, while NovaTarefa always resets the form.
void TfrmRedmineInterno::btLogarClick() {
    if (edUsuario->text().trimmed().isEmpty()) {
        Dialogs::Alert(QStringLiteral("Informe o Usuário."));
        edUsuario->setFocus();
        return;
    }
    if (edSenha->text().trimmed().isEmpty()) {
        Dialogs::Alert(QStringLiteral("Informe a Senha."));
        edSenha->setFocus();
        return;
    }
    ExecutarAcao([this] {
        const TUsuarioAtual usuario = TTrackerClient::Logar(edUsuario->text().trimmed(), edSenha->text());
        if (std::none_of(m_usuarios.begin(), m_usuarios.end(),
                         [&](const TUsuarioTracker& u) { return u.id == usuario.id; }))
            throw ESistemaError(QStringLiteral("Usuário e/ou Senha Inválidos."));
        const bool outraChave = usuario.apiKey != m_apiKey;
        m_apiKey = usuario.apiKey;
        m_usuarioTracker = usuario.id;
        if (outraChave)
            CarregarListas();
        NovaTarefa();
        pfLogin->Form()->accept();
    });
}

void TfrmRedmineInterno::btAddImgTxtClick() {
    if (anexos->Lista().Anexos().isEmpty()) {
        Dialogs::Alert(QStringLiteral("Não existe arquivos em Anexo."));
        return;
    }
    pfAddImgTxt->ShowModal();
}

// Adds a Markdown image reference with no alt text, such as "![](tela.png)", right after the
// current text with no separator.
void TfrmRedmineInterno::btSelecImgTxtClick() {
    const int linha = lbImagens->currentRow();
    const QVector<TAnexo>& lista = anexos->Lista().Anexos();
    if (linha < 0 || linha >= lista.size())
        return;
    dbDescricao->setPlainText(dbDescricao->toPlainText() + QStringLiteral("![](") + lista[linha].nome +
                              QLatin1Char(')'));
    pfAddImgTxt->Form()->accept();
}

// The version is the first three characters of the engine version, left empty if reading it
// throws. The database path is lowercased and "localhost" is replaced by ipLocal(), so the line
// shows this machine's address. The key comes from the ini section "Banco" and is empty when
// absent.
QString TfrmRedmineInterno::bancoDados() const {
    const TSistema& sistema = GetSistema();
    QString versao;
    try {
        versao = sistema.EngineVersion().left(3);
    } catch (const Exception&) {
        versao.clear(); // no connection: the line says so by leaving it empty
    }
    const QString chave =
        TIniFile(TSistema::IniFileName()).ReadString(QStringLiteral("Banco"), QStringLiteral("CHAVE"), {});
    return QStringLiteral("Banco Dados: ") +
           sistema.DatabasePath(TSistema::Main).toLower().replace(QStringLiteral("localhost"), ipLocal()) +
           QStringLiteral(" Chave: ") + chave + QStringLiteral(" Versão Firebird: ") + versao;
}

void TfrmRedmineInterno::btAddTarefaRedmineClick() {
    ExecutarAcao([this] {
        TTarefa tarefa = TarefaInterna(m_usuarioTracker);
        tarefa.projeto = escolhido(cbProjeto);
        tarefa.tipo = escolhido(cbTipo);
        tarefa.situacao = escolhido(cbSituacao);
        tarefa.prioridade = escolhido(cbPrioridade);
        tarefa.atribuido = escolhido(cbAtribuido);
        tarefa.titulo = dbTitulo->text();
        tarefa.descricao = dbDescricao->toPlainText();
        // Checked in this order, and only the first failing message is raised as EAvisoTicket,
        // before anything is sent or disabled.
        const QList<QPair<bool, QString>> checagens = {
            {m_apiKey.isEmpty(), QStringLiteral("Chave de acesso à API não informada.")},
            {tarefa.projeto == 0, QStringLiteral("Informe o Projeto da Tarefa")},
            {tarefa.tipo == 0, QStringLiteral("Informe o Tipo da Tarefa")},
            {tarefa.situacao == 0, QStringLiteral("Informe a Situação da Tarefa")},
            {tarefa.prioridade == 0, QStringLiteral("Informe a Prioridade da Tarefa")},
            {tarefa.atribuido == 0, QStringLiteral("Informe o Atribuído para da Tarefa")},
            {tarefa.titulo.trimmed().isEmpty(), QStringLiteral("Informe o Título da Tarefa")},
            {tarefa.descricao.trimmed().isEmpty(), QStringLiteral("Informe a Descrição da Tarefa")},
        };
        for (const auto& c : checagens)
            if (c.first)
                throw EAvisoTicket(c.second);
        const TOrigemTela origem = OrigemDe(m_tela, edCaminhoTela->text());
        // The screen image is attached only when the box is checked, the screen path is not blank
        // and a capture exists.
        const bool imagem =
            cbImgTela->isChecked() && !origem.caminhoTela.trimmed().isEmpty() && !m_imagemTela.isEmpty();
        if (imagem)
            anexos->Adicionar(m_imagemTela);
        // Sending stays off during the network calls. On any error it is turned back on and the
        // error goes on; after a success it stays off until NovaTarefa runs again.
        setPronto(false);
        try {
            TTrackerClient tracker = TTrackerClient::ComChave(m_apiKey);
            // The attachments are uploaded first, and the same list is then passed to IssueInterna
            // with the issue.
            anexos->Lista().EnviarAnexos(tracker);
            const TIssueCriada criada = tracker.CriarIssue(IssueInterna(
                tarefa, TituloInterno(edTicket->text(), tarefa.titulo),
                DescricaoInterna(origem, bancoDados(), tarefa.descricao, imagem), anexos->Lista()));
            // The new ticket's number is put on the clipboard before the confirmation appears.
            QGuiApplication::clipboard()->setText(NumeroTicket(criada));
            Dialogs::Information(MensagemCriado(criada));
        } catch (...) {
            setPronto(true);
            throw;
        }
    });
}
