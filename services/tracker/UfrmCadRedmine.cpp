/*
 * Builds and drives the window in which a staff member files a ticket with the tracker for the
 * requester tied to the login. Showing the window loads the requester; when the name or e-mail is
 * missing, the requester panel opens first, and the ticket controls stay disabled until both
 * exist. Saving requester data with a new or unvalidated e-mail needs a code sent by the e-mail
 * service and confirmed in a second modal panel, which sets m_emailValidado. Sending checks the
 * ticket, optionally attaches the picture captured at construction, and creates the issue through
 * the installation's tracker client.
 */
#include "services/tracker/UfrmCadRedmine.h"

#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "framework/DialogRegistry.h"
#include "framework/StandardButton.h"
#include "framework/uPanelForm.h"
#include "services/tracker/Solicitante.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Serves both as the form's object name and as the key under which Registrar registers the
// factory, so the two stay in step.
const QString kClasse = QStringLiteral("TfrmCadRedmine");

// Read-only editors show data the user changes only through the requester panel.
QLineEdit* editor(QWidget* parent, const char* nome, bool somenteLeitura = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

// The design panel is handed back through the reference, for the caller to fill and attach with
// SetPanel. The frame is fixed-size, has only the system menu and is centered on the screen.
TKxPanelForm* painel(QObject* owner, const char* nome, const QString& titulo, TKxDesignPanel*& panel) {
    auto* pf = new TKxPanelForm(owner);
    pf->setObjectName(QLatin1String(nome));
    pf->FormConfig().Caption = titulo;
    pf->FormConfig().Position = TPosition::poScreenCenter;
    pf->FormConfig().BorderIcons = TBorderIcon::biSystemMenu;
    pf->FormConfig().BorderStyle = TFormBorderStyle::bsSingle;
    panel = new TKxDesignPanel;
    return pf;
}

} // namespace

// m_tela keeps the calling screen. It is later passed with CaminhoTela to OrigemDe to fill the
// ticket's origem.
TfrmCadRedmine::TfrmCadRedmine(QWidget* owner, const TDialogArgs& args)
    : TfMdiChild(owner, args.caminhoTela)
    , m_login(args.usuario)
    , m_codEmpresa(args.codEmpresa)
    , m_tela(owner) {
    setObjectName(kClasse);
    setWindowTitle(QStringLiteral("Cadastro de Ticket"));
    resize(760, 560);

    auto* gbSolicitante = new QGroupBox(QStringLiteral(" Solicitante "), this);
    edNome = editor(gbSolicitante, "edNome", true);
    edEmail = editor(gbSolicitante, "edEmail", true);
    btAtuCadSolicitante =
        NewStandardButton(gbSolicitante, "btAtuCadSolicitante", QStringLiteral("Atualizar Cadastro"));
    auto* ls = new QGridLayout(gbSolicitante);
    ls->addWidget(new QLabel(QStringLiteral("Nome "), gbSolicitante), 0, 0);
    ls->addWidget(edNome, 0, 1);
    ls->addWidget(new QLabel(QStringLiteral("Email "), gbSolicitante), 1, 0);
    ls->addWidget(edEmail, 1, 1);
    ls->addWidget(btAtuCadSolicitante, 0, 2, 2, 1);

    dbTitulo = editor(this, "dbTitulo");
    dbTitulo->setMaxLength(255);
    dbDescricao = new QPlainTextEdit(this);
    dbDescricao->setObjectName(QStringLiteral("dbDescricao"));
    anexos = new TGradeAnexos(this);
    cbEnviarImgTela = new QCheckBox(QStringLiteral("Enviar Imagem da Tela"), this);
    cbEnviarImgTela->setObjectName(QStringLiteral("cbEnviarImgTela"));
    btAddTarefaRedmine = NewStandardButton(this, "btAddTarefaRedmine",
                                           QStringLiteral("Enviar Tarefa Redmine"), QStringLiteral("OK"));
    bitFechar = NewStandardButton(this, "bitFechar", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbSolicitante);
    layout->addWidget(new QLabel(QStringLiteral("Assunto"), this));
    layout->addWidget(dbTitulo);
    layout->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    layout->addWidget(dbDescricao, 2);
    layout->addWidget(anexos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(cbEnviarImgTela);
    rodape->addStretch();
    rodape->addWidget(btAddTarefaRedmine);
    rodape->addWidget(bitFechar);
    layout->addLayout(rodape);

    // Both panels are built once here and reused on every ShowModal. Their OnShow handlers refill
    // the fields each time a panel opens.
    montarDadosUsuario();
    montarValidarEmail();
    // Nothing can be attached or sent until FormShow has loaded a complete requester.
    setPronto(false);

    connect(btAtuCadSolicitante, &QPushButton::clicked, this, &TfrmCadRedmine::btAtuCadSolicitanteClick);
    connect(btAddTarefaRedmine, &QPushButton::clicked, this, &TfrmCadRedmine::btAddTarefaRedmineClick);
    connect(bitFechar, &QPushButton::clicked, this, &QDialog::close);

    // Before the form shows, so the picture holds the calling screen.
    m_imagemTela = CapturarTela(owner);
}

TfrmCadRedmine::~TfrmCadRedmine() = default;

void TfrmCadRedmine::montarDadosUsuario() {
    TKxDesignPanel* panel = nullptr;
    pfDadosUsuario = painel(this, "pfDadosUsuario", QStringLiteral("Dados Solicitante"), panel);
    edNomeSolicitante = editor(panel, "edNomeSolicitante");
    edSobrenomeSolicitante = editor(panel, "edSobrenomeSolicitante");
    edEmailSolicitante = editor(panel, "edEmailSolicitante");
    btGravarDadosSolicitante =
        NewStandardButton(panel, "btGravarDadosSolicitante", QStringLiteral("Gravar Dados Solicitante"),
                          QStringLiteral("GRAVAR"));
    btFecharCadSolicitante = NewStandardButton(panel, "btFecharCadSolicitante", QStringLiteral("Fechar"),
                                               QStringLiteral("FECHAR"));
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Nome "), edNomeSolicitante);
    form->addRow(QStringLiteral("Sobrenome"), edSobrenomeSolicitante);
    form->addRow(QStringLiteral("Email"), edEmailSolicitante);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btGravarDadosSolicitante);
    botoes->addWidget(btFecharCadSolicitante);
    form->addRow(botoes);
    panel->resize(460, 170);
    pfDadosUsuario->SetPanel(panel);
    pfDadosUsuario->Handlers().OnShow = [this] { pfDadosUsuarioShow(); };
    connect(btGravarDadosSolicitante, &QPushButton::clicked, this,
            &TfrmCadRedmine::btGravarDadosSolicitanteClick);
    connect(btFecharCadSolicitante, &QPushButton::clicked, pfDadosUsuario->Form(), &QDialog::reject);
}

void TfrmCadRedmine::montarValidarEmail() {
    TKxDesignPanel* panel = nullptr;
    pfValidarEmail = painel(this, "pfValidarEmail", QStringLiteral("Validar Email"), panel);
    lbEmailValidar = new QLabel(panel);
    lbEmailValidar->setObjectName(QStringLiteral("lbEmailValidar"));
    lbEmailValidar->setAlignment(Qt::AlignCenter);
    lbEmailValidar->setMinimumWidth(570);
    lbEmailValidar->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    edCodValidacaoEmail = editor(panel, "edCodValidacaoEmail");
    edCodValidacaoEmail->setAlignment(Qt::AlignCenter);
    QFont grande = edCodValidacaoEmail->font();
    grande.setPointSize(18);
    edCodValidacaoEmail->setFont(grande);
    btValidarEmail =
        NewStandardButton(panel, "btValidarEmail", QStringLiteral("Validar Email"), QStringLiteral("OK"));
    btFecharValidarEmail =
        NewStandardButton(panel, "btFecharValidarEmail", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(
        new QLabel(QStringLiteral("Informe o Código de Validação que foi enviado para o Email:"), panel));
    layout->addWidget(lbEmailValidar);
    layout->addWidget(edCodValidacaoEmail);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btValidarEmail);
    botoes->addWidget(btFecharValidarEmail);
    layout->addLayout(botoes);
    panel->resize(600, 180);
    pfValidarEmail->SetPanel(panel);
    pfValidarEmail->Handlers().OnShow = [this] { pfValidarEmailShow(); };
    connect(btValidarEmail, &QPushButton::clicked, this, &TfrmCadRedmine::btValidarEmailClick);
    connect(edCodValidacaoEmail, &QLineEdit::returnPressed, this, &TfrmCadRedmine::btValidarEmailClick);
    connect(btFecharValidarEmail, &QPushButton::clicked, pfValidarEmail->Form(), &QDialog::reject);
}

void TfrmCadRedmine::Registrar() {
    // Lets DialogRegistry create this window from its class name.
    DialogRegistry::Register(kClasse, [](QWidget* owner, const TDialogArgs& args) -> TfMdiChild* {
        return new TfrmCadRedmine(owner, args);
    });
}

// The attachment buttons and the send button always change together, so files cannot be added
// while no ticket can be sent.
void TfrmCadRedmine::setPronto(bool pronto) {
    anexos->SetBotoesHabilitados(pronto);
    btAddTarefaRedmine->setEnabled(pronto);
}

void TfrmCadRedmine::FormShow() {
    TfMdiChild::FormShow();
    // A requester lacking a name or e-mail is sent to the requester panel, which enables the
    // ticket controls only once both are filled. Otherwise a blank ticket is started at once.
    ExecutarAcao([this] {
        CarregarSolicitante();
        if (m_nome.isEmpty() || m_email.isEmpty())
            btAtuCadSolicitanteClick();
        else
            NovaTarefa();
    });
}

void TfrmCadRedmine::CarregarSolicitante() {
    const TSolicitante s = LerSolicitante(m_login);
    m_nome = s.nome;
    m_email = s.email;
    edNome->setText(m_nome);
    edEmail->setText(m_email);
    // A stored non-empty e-mail counts as already validated, so saving the panel without changing
    // it sends no code.
    m_emailValidado = !m_email.isEmpty();
    // Cleared before the lookup so that, if BuscarUsuarioRedmine raises, the field holds 0 instead
    // of the previous requester's id.
    m_usuarioTracker = 0;
    m_usuarioTracker = BuscarUsuarioRedmine(m_email);
}

void TfrmCadRedmine::NovaTarefa() {
    dbTitulo->clear();
    dbDescricao->clear();
    // Clears the previous ticket's text and attachments before enabling sending again.
    anexos->Limpar();
    setPronto(true);
}

void TfrmCadRedmine::btAtuCadSolicitanteClick() {
    // ShowModal blocks until the panel closes. If it closes with the name or e-mail still empty,
    // the controls stay disabled.
    pfDadosUsuario->ShowModal();
    if (!m_nome.isEmpty() && !m_email.isEmpty())
        NovaTarefa();
}

void TfrmCadRedmine::pfDadosUsuarioShow() {
    edEmailSolicitante->setText(m_email);
    edNomeSolicitante->clear();
    edSobrenomeSolicitante->clear();
    // The stored name is split on spaces: the first word goes to Nome and the rest to Sobrenome.
    // Example: "Ana Maria  Souza" gives "Ana" and "Maria Souza", since empty parts are skipped.
    const QStringList partes = m_nome.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!partes.isEmpty()) {
        edNomeSolicitante->setText(partes.first());
        edSobrenomeSolicitante->setText(partes.mid(1).join(QLatin1Char(' ')));
    }
}

void TfrmCadRedmine::btGravarDadosSolicitanteClick() {
    ExecutarAcao([this] {
        const QList<QPair<QLineEdit*, QString>> exigidos = {
            {edNomeSolicitante, QStringLiteral("Informe o Nome do Solicitante.")},
            {edSobrenomeSolicitante, QStringLiteral("Informe o Sobrenome do Solicitante.")},
            {edEmailSolicitante, QStringLiteral("Informe o Email do Solicitante.")},
        };
        // Required fields are checked in order, and the first empty one raises EAvisoTicket with
        // its message.
        for (const auto& e : exigidos)
            if (e.first->text().trimmed().isEmpty())
                throw EAvisoTicket(e.second);
        // A code is needed unless the e-mail was already validated and the field still holds
        // exactly that address. The flag is cleared first, so closing the validation panel leaves
        // it false and nothing is saved.
        if (!(m_emailValidado && edEmailSolicitante->text() == m_email)) {
            m_emailValidado = false;
            const TRespostaEmail resposta = SolicitarCodigoEmail(
                edEmailSolicitante->text().trimmed(), edNomeSolicitante->text().trimmed() + QLatin1Char(' ') +
                                                          edSobrenomeSolicitante->text().trimmed());
            // A refused request shows the service's message and keeps the requester panel open.
            if (!resposta.sucesso) {
                Dialogs::Error(resposta.mensagem);
                return;
            }
            // Blocks until btValidarEmailClick accepts or the user closes the panel; only an
            // accepted code sets m_emailValidado.
            pfValidarEmail->ShowModal();
            if (!m_emailValidado)
                return;
        }
        gravarSolicitante();
    });
}

void TfrmCadRedmine::gravarSolicitante() {
    const QString nome = edNomeSolicitante->text().trimmed();
    const QString sobrenome = edSobrenomeSolicitante->text().trimmed();
    const QString email = edEmailSolicitante->text().trimmed();
    // A tracker user is created only when GravarSolicitante reports true and no tracker user
    // exists yet for the e-mail.
    if (GravarSolicitante(m_login, {nome + QLatin1Char(' ') + sobrenome, email}) &&
        BuscarUsuarioRedmine(email) == 0)
        CadastrarUsuarioRedmine(nome, sobrenome, email);
    // Reloading refreshes m_nome, m_email and m_usuarioTracker from the stored record. Accepting
    // then ends the ShowModal in btAtuCadSolicitanteClick, which starts a new ticket.
    CarregarSolicitante();
    pfDadosUsuario->Form()->accept();
}

void TfrmCadRedmine::pfValidarEmailShow() {
    // The code field is cleared on every showing, so an earlier attempt is not sent again.
    lbEmailValidar->setText(edEmailSolicitante->text().trimmed());
    edCodValidacaoEmail->clear();
    edCodValidacaoEmail->setFocus();
}

void TfrmCadRedmine::btValidarEmailClick() {
    // Also fired by Enter in the code field. A rejected code keeps the panel open for another try;
    // an accepted one closes it and lets btGravarDadosSolicitanteClick go on to save.
    ExecutarAcao([this] {
        const TRespostaEmail resposta =
            ValidarCodigoEmail(edEmailSolicitante->text().trimmed(), edCodValidacaoEmail->text().trimmed());
        if (!resposta.sucesso) {
            m_emailValidado = false;
            Dialogs::Error(resposta.mensagem);
            edCodValidacaoEmail->setFocus();
            return;
        }
        m_emailValidado = true;
        pfValidarEmail->Form()->accept();
    });
}

void TfrmCadRedmine::btAddTarefaRedmineClick() {
    ExecutarAcao([this] {
        TTicketCliente ticket;
        ticket.solicitante = m_nome;
        ticket.email = m_email;
        ticket.codEmpresa = m_codEmpresa;
        ticket.login = m_login;
        ticket.usuarioTracker = m_usuarioTracker;
        ticket.origem = OrigemDe(m_tela, CaminhoTela());
        // The picture goes only when the box is ticked and the capture produced something.
        ticket.imagemTela = cbEnviarImgTela->isChecked() && !m_imagemTela.isEmpty();
        ticket.titulo = dbTitulo->text();
        ticket.descricao = dbDescricao->toPlainText();
        // Checked before the picture is added, so a rejected ticket leaves the attachment grid
        // untouched.
        ConferirTicketCliente(ticket);
        if (ticket.imagemTela)
            anexos->Adicionar(m_imagemTela);
        setPronto(false); // no second click while it waits
        try {
            TTrackerClient tracker = TTrackerClient::DaInstalacao();
            const TIssueCriada criada = EnviarTicketCliente(tracker, anexos->Lista(), ticket);
            // On success the controls stay disabled; only NovaTarefa enables them again.
            Dialogs::Information(MensagemCriado(criada));
        } catch (...) {
            setPronto(true); // the tokens already answered are kept for the next send
            // Sending is re-enabled before the rethrow, so the caller still sees the error.
            throw;
        }
    });
}
