// The three ticket forms offscreen against the real tracker, the maker's
// user list and the e-mail service stand-ins: the customer ticket with the
// screen picture, the requester's e-mail validation and registration, the
// internal task with its log-ins, the search with a note, a refusal and a
// download. Each form leaves a screenshot in the build folder.
#include "TrackerFixture.h"
#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "framework/DialogRegistry.h"
#include "framework/uPanelForm.h"
#include "services/tracker/Registro.h"
#include "services/tracker/Solicitante.h"
#include "services/tracker/Tarefa.h"
#include "services/tracker/UfrmCadRedmine.h"
#include "services/tracker/UfrmPesqRedmine.h"
#include "services/tracker/UfrmRedmineInterno.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Registered during static initialization so Google Test runs Ambiente::TearDown after the last
// test; Google Test takes ownership of the object, and the returned pointer is not used again.
const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new RedmineTeste::Ambiente);

// Collects a combo box's item texts in display order, so whole lists, indentation included, can be
// compared in one check.
QStringList itens(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The number of "<tracker> #<id> criado com Sucesso.".
qint64 numeroCriado(const QString& texto) {
    // Takes the digits between the first '#' and the next space: for "Ticket #42 criado com
    // Sucesso." hash is 7, the space is at 10, and mid(8, 2) gives "42".
    const int hash = texto.indexOf(QLatin1Char('#'));
    return texto.mid(hash + 1, texto.indexOf(QLatin1Char(' '), hash) - hash - 1).toLongLong();
}

// Runs f once the panel's dialog is up (network calls before it run event
// loops of their own, where a plain timer would fire too early).
void quandoAberto(TKxPanelForm* painel, std::function<void()> f) {
    // Polls every 20 ms and re-arms itself until the panel's form is visible; parenting the timer
    // to painel means a pending callback is dropped if the panel is destroyed first.
    QTimer::singleShot(20, painel, [painel, f] {
        if (painel->Form()->isVisible())
            f();
        else
            quandoAberto(painel, f);
    });
}

class TrackerForm : public TrackerTest {
protected:
    // Scripted replies for the forms' message and file dialogs: tests queue expected messages and
    // file choices in order, then check Pending() and read Shown().
    TScriptedDialogs dialogs;
    // Kept as a member so the screen outlives the form built on it, which receives tela.get() as
    // its parent.
    std::unique_ptr<TfMdiChild> tela;

    // The screen the ticket is opened from, visible so its picture is taken.
    TDialogArgs abrirTela() {
        // The '&' accelerator markers in the caption do not reach the path: the forms show and
        // send "Cadastros - Clientes".
        tela = std::make_unique<TfMdiChild>(nullptr, QStringLiteral("&Cadastros - &Clientes"));
        tela->setObjectName(QStringLiteral("frmCadCliente"));
        tela->setWindowTitle(QStringLiteral("Cadastro de Clientes"));
        tela->resize(1200, 500);
        tela->show();
        // The user name MARIA matches the access row inserted by usuarioAcesso and the key later
        // read by LerSolicitante.
        TDialogArgs args;
        args.caminhoTela = tela->CaminhoTela();
        args.formPrincipal = QStringLiteral("TfrmPrincipal");
        args.usuario = QStringLiteral("MARIA");
        args.codEmpresa = codEmpresa;
        return args;
    }

    void usuarioAcesso(const QString& nome, const QString& email) {
        // Creates the access user MARIA with the given full name and e-mail, bound as parameters
        // so the values are never spliced into the SQL.
        TOneShotQuery q(
            &db->access.connection(),
            QStringLiteral("insert into USUARIOS (NOME_US, NOME_COMPLETO_US, EMAIL_US) values ('MARIA', "
                           ":NOME, :EMAIL)"));
        q.ParamByName(QStringLiteral("NOME")).setAsString(nome);
        q.ParamByName(QStringLiteral("EMAIL")).setAsString(email);
        q.ExecSQL();
    }
};

} // namespace

// Needs no peers, so it runs without REQUIRE_TRACKER even where the tracker cannot start.
TEST(TrackerRegistration, TheCaptionMenuNamesAreRegistered) {
    Tickets::Registrar();
    for (const char* nome : {"TfrmCadRedmine", "TfrmPesqRedmine", "TfrmRedmineInterno"})
        EXPECT_TRUE(DialogRegistry::Contains(QLatin1String(nome))) << nome;
}

TEST_F(TrackerForm, CustomerTicketWithFilesAndTheScreenPicture) {
    REQUIRE_TRACKER();
    usuarioAcesso(QStringLiteral("Carla Dias"), QStringLiteral("carla@sorvane.test"));
    const TDialogArgs args = abrirTela();
    TfrmCadRedmine form(tela.get(), args);
    // The screen picture is taken when the form is built, before show(), from the visible
    // 1200-wide screen.
    ASSERT_FALSE(form.CaminhoImagemTela().isEmpty());
    const QImage picture(form.CaminhoImagemTela());
    EXPECT_EQ(picture.width(), 900); // the 1200-wide screen, scaled down
    form.show();
    // The send button is enabled only after the tracker lists have loaded, which can take a while
    // against the real tracker, hence the 20-second wait.
    QTRY_VERIFY_WITH_TIMEOUT(form.btAddTarefaRedmine->isEnabled(), 20000);
    EXPECT_EQ(form.edNome->text(), QStringLiteral("Carla Dias"));
    EXPECT_EQ(form.UsuarioTracker(), 20);

    // The first click, with no title, must produce only the alert and create nothing.
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Informe o Título da Tarefa"));
    form.btAddTarefaRedmine->click();
    form.dbTitulo->setText(QStringLiteral("Tela de clientes não grava"));
    form.dbDescricao->setPlainText(QStringLiteral("Ao gravar aparece um erro."));
    const QString relatorio = arquivo(QStringLiteral("Relatório  de vendas.pdf"), "%PDF-1.4 x");
    // The same file offered twice; the list is expected to hold it once.
    dialogs.ExpectFile(TDialogKind::OpenFile, relatorio).ExpectFile(TDialogKind::OpenFile, relatorio);
    form.anexos->btAddAnexo->click();
    form.anexos->btAddAnexo->click();
    EXPECT_EQ(form.anexos->Lista().Anexos().size(), 1);
    form.cbEnviarImgTela->setChecked(true);
    form.grab().save(QStringLiteral(TRACKER_SCREENSHOT_DIR "/ticket-criar.png"));

    dialogs.ExpectMessage(QStringLiteral("Informação"));
    // The only expected Informação message carries the new ticket's number, read back below.
    form.btAddTarefaRedmine->click();
    ASSERT_EQ(dialogs.Pending(), 0);
    const QString mensagem = dialogs.Shown().last().text;
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Ticket #")) &&
                mensagem.endsWith(QStringLiteral(" criado com Sucesso.")))
        << mensagem.toStdString();
    // After a successful send, both the send and add-attachment buttons are expected to be
    // disabled.
    EXPECT_FALSE(form.btAddTarefaRedmine->isEnabled());
    EXPECT_FALSE(form.anexos->btAddAnexo->isEnabled());

    const QJsonObject i = issue(numeroCriado(mensagem));
    QStringList nomes;
    for (const QJsonValue& a : i.value("attachments").toArray())
        nomes << a.toObject().value("filename").toString();
    // The attachment name arrives without accents or spaces: "Relatório  de vendas.pdf" is
    // expected back as "Relatoriodevendas.pdf", followed by the screen picture.
    EXPECT_EQ(nomes, (QStringList{"Relatoriodevendas.pdf", "ImgForm.jpg"}));
    const QString descricao = i.value("description").toString();
    EXPECT_TRUE(descricao.startsWith(
        QStringLiteral("Solicitante: Carla Dias\r\n\r\nCaminho da Tela: Cadastros - Clientes\r\n"
                       "Formulário: frmCadCliente\r\nVersão Sistema: ")))
        << descricao.toStdString();
    EXPECT_TRUE(descricao.endsWith(QStringLiteral("Imagem da Tela:\r\n![](ImgForm.jpg)")));
    // The requester, tracker user 20, is expected as the ticket's first watcher.
    EXPECT_EQ(i.value("watchers").toArray().at(0).toObject().value("id").toInt(), 20);
}

TEST_F(TrackerForm, RequesterEmailValidatedThenRegistered) {
    REQUIRE_TRACKER();
    usuarioAcesso(QStringLiteral("Maria Souza"), QString());
    const TDialogArgs args = abrirTela();
    TfrmCadRedmine form(tela.get(), args);
    form.edNomeSolicitante->setText(QStringLiteral("Maria"));
    // A surname of only spaces counts as missing and stops the save with an alert.
    form.edSobrenomeSolicitante->setText(QStringLiteral("  "));
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Informe o Sobrenome do Solicitante."));
    form.btGravarDadosSolicitanteClick();
    form.edSobrenomeSolicitante->setText(QStringLiteral("Aparecida Souza"));
    form.edEmailSolicitante->setText(QStringLiteral("maria+pcp@loja.test"));

    // First a wrong code (the panel stays), then the right one.
    dialogs.ExpectMessage(QStringLiteral("Erro"), QStringLiteral("Código de validação inválido."));
    // btGravarDadosSolicitanteClick opens the validation panel and waits in its own event loop, so
    // the code is typed from this callback, which runs inside that loop.
    quandoAberto(form.pfValidarEmail, [&] {
        EXPECT_EQ(form.lbEmailValidar->text(), QStringLiteral("maria+pcp@loja.test"));
        form.edCodValidacaoEmail->setText(QStringLiteral("111111"));
        form.btValidarEmail->click();
        EXPECT_FALSE(form.EmailValidado());
        form.edCodValidacaoEmail->setText(QStringLiteral("483920"));
        form.btValidarEmail->click();
        // Rejecting the panel ends its event loop, so a failure here cannot hang the test.
        if (form.pfValidarEmail->Form()->isVisible()) { // never leave the test waiting
            ADD_FAILURE() << "the right code did not close the panel";
            form.pfValidarEmail->Form()->reject();
        }
    });
    form.btGravarDadosSolicitanteClick();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(form.EmailValidado());
    // First name and surname are joined with one space into the display name.
    EXPECT_EQ(form.edNome->text(), QStringLiteral("Maria Aparecida Souza"));
    EXPECT_EQ(LerSolicitante(QStringLiteral("MARIA")).email, QStringLiteral("maria+pcp@loja.test"));
    // Exactly one registration call reached the maker API for the new requester.
    EXPECT_EQ(api->Pedidos(QStringLiteral("/v2/index.php/redmine/usuario")), 1);
    EXPECT_GT(form.UsuarioTracker(), 1000); // the new tracker user, found again

    // Only the name changes: saved without a new validation.
    form.edNomeSolicitante->setText(QStringLiteral("Maria"));
    form.edSobrenomeSolicitante->setText(QStringLiteral("Souza"));
    form.btGravarDadosSolicitanteClick();
    EXPECT_EQ(LerSolicitante(QStringLiteral("MARIA")).nome, QStringLiteral("Maria Souza"));
    EXPECT_EQ(email->requests().size(), 3);
}

TEST_F(TrackerForm, InternalTaskLogInsAndSend) {
    REQUIRE_TRACKER();
    // The staff member's own key in Segredos.ini.
    const QString chaveAna = TTrackerClient::Logar(QStringLiteral("ana"), RedmineTeste::kSenha).apiKey;
    segredosExtras = QStringLiteral("ChavePessoal=%1\n").arg(chaveAna);
    // Needed again because iniciar() already wrote Segredos.ini without segredosExtras.
    escreverSegredos();

    const TDialogArgs args = abrirTela();
    TfrmRedmineInterno form(tela.get(), args);
    EXPECT_EQ(form.ApiKey(), chaveAna);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.btAddTarefaRedmine->isEnabled(), 20000);
    // Carregamentos counts how many times the form loaded its lists; it is checked after each
    // log-in below.
    EXPECT_EQ(form.Carregamentos(), 1);
    EXPECT_EQ(form.UsuarioTracker(), 17);
    EXPECT_EQ(form.cbProjeto->currentText(), QStringLiteral("      Suporte Interno"));
    // Projects are indented three spaces per level of nesting, so the default project sits two
    // levels down.
    EXPECT_EQ(itens(form.cbProjeto),
              (QStringList{"Calvora", "   Sistemas", "      Suporte Interno", "Comercial"}));
    EXPECT_EQ(itens(form.cbAtribuido),
              (QStringList{"Ana Souza", "Bruno Lima"})); // Caio is not on the maker's list
    EXPECT_EQ(itens(form.cbTipo), (QStringList{"Backlog", "Suporte"}));
    EXPECT_EQ(form.cbSituacao->currentText(), QStringLiteral("Nova"));
    EXPECT_EQ(form.cbPrioridade->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(form.edCaminhoTela->text(), QStringLiteral("Cadastros - Clientes"));

    // Log-ins that fail keep the key in use.
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Informe o Usuário."));
    form.btLogarClick();
    form.edUsuario->setText(QStringLiteral("ana"));
    form.edSenha->setText(QStringLiteral("errada"));
    // A wrong password shows the tracker's HTTP status line after a carriage return.
    dialogs.ExpectMessage(QStringLiteral("Erro"),
                          QStringLiteral("Usuário e/ou Senha Inválidos.\rHTTP/1.1 401 Unauthorized"));
    form.btLogarClick();
    form.edUsuario->setText(QStringLiteral("caio"));
    form.edSenha->setText(RedmineTeste::kSenha);
    // A user the maker does not list gets the same message without an HTTP status line, and the
    // key in use is unchanged.
    dialogs.ExpectMessage(QStringLiteral("Erro"), QStringLiteral("Usuário e/ou Senha Inválidos."));
    form.btLogarClick();
    EXPECT_EQ(form.ApiKey(), chaveAna);
    EXPECT_EQ(form.UsuarioTracker(), 17);
    // The same user again: a new task, no reload.
    form.edUsuario->setText(QStringLiteral("ana"));
    form.btLogarClick();
    // Logging in again as the current user keeps the loaded lists, so the count stays at 1.
    EXPECT_EQ(form.Carregamentos(), 1);
    // Another user: the lists come again with that user's key.
    form.edUsuario->setText(QStringLiteral("bruno"));
    form.btLogarClick();
    EXPECT_EQ(form.Carregamentos(), 2);
    EXPECT_EQ(form.UsuarioTracker(), 18);
    EXPECT_NE(form.ApiKey(), chaveAna);

    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Informe o Atribuído para da Tarefa"));
    form.btAddTarefaRedmineClick();
    form.cbAtribuido->setCurrentText(QStringLiteral("Ana Souza"));
    form.dbTitulo->setText(QStringLiteral("Revisar cálculo"));
    form.dbDescricao->setPlainText(QStringLiteral("Ver a tela anexa."));
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Não existe arquivos em Anexo."));
    // Inserting a picture reference needs an attachment first; with none the alert comes and
    // nothing is added.
    form.btAddImgTxtClick();
    dialogs.ExpectFile(TDialogKind::OpenFile,
                       arquivo(QStringLiteral("detalhe.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)));
    form.anexos->btAddAnexo->click();
    // Queued before btAddImgTxtClick, whose panel runs its own event loop, as in the requester
    // test.
    quandoAberto(form.pfAddImgTxt, [&] {
        form.btSelecImgTxt->click();
        if (form.pfAddImgTxt->Form()->isVisible()) {
            ADD_FAILURE() << "the picture panel stayed open";
            form.pfAddImgTxt->Form()->reject();
        }
    });
    form.btAddImgTxtClick();
    // The reference uses the attachment's file name, in the same markup as the screen picture.
    EXPECT_TRUE(form.dbDescricao->toPlainText().endsWith(QStringLiteral("![](detalhe.png)")));
    form.grab().save(QStringLiteral(TRACKER_SCREENSHOT_DIR "/ticket-interno.png"));

    dialogs.ExpectMessage(QStringLiteral("Informação"));
    form.btAddTarefaRedmineClick();
    ASSERT_EQ(dialogs.Pending(), 0);
    const QString mensagem = dialogs.Shown().last().text;
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Suporte #"))) << mensagem.toStdString();
    // The clipboard holds the message up to " criado", e.g. "Suporte #57".
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              mensagem.left(mensagem.indexOf(QStringLiteral(" criado"))));
    const QJsonObject i = issue(numeroCriado(mensagem));
    EXPECT_EQ(i.value("project").toObject().value("id").toInt(), 83);
    EXPECT_EQ(i.value("assigned_to").toObject().value("id").toInt(), 17);
    // The author is the user whose key was last logged in (id 18), while the assignee chosen in
    // the combo is also the first watcher.
    EXPECT_EQ(i.value("author").toObject().value("id").toInt(), 18);
    EXPECT_EQ(i.value("watchers").toArray().at(0).toObject().value("id").toInt(), 17);
    const QString descricao = i.value("description").toString();
    // The database path appears lowercased in the description.
    EXPECT_TRUE(descricao.contains(QStringLiteral("Banco Dados: ") + db->erp.path().toLower()))
        << descricao.toStdString();
    EXPECT_TRUE(descricao.endsWith(QStringLiteral("Imagem da Tela:\r\n![](ImgForm.jpg)")));
    // The two attachments are the picture file and the screen picture.
    EXPECT_EQ(i.value("attachments").toArray().size(), 2);
    EXPECT_FALSE(form.btAddTarefaRedmine->isEnabled());
}

TEST_F(TrackerForm, SearchNoteRefusalAndDownload) {
    REQUIRE_TRACKER();
    // The tickets are created through the client built from the installation's settings, not
    // through a form, so only the search form is under test.
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    QVector<qint64> ids;
    for (const QString& titulo :
         {QStringLiteral("Primeiro"), QStringLiteral("Recusado"), QStringLiteral("Com arquivo")}) {
        TTarefa t = TarefaCliente();
        t.titulo = titulo;
        ids << tracker
                   .CriarIssue(IssueCliente(t, QStringLiteral("Texto"), 0, {}, codEmpresa,
                                            QStringLiteral("MARIA"), QStringLiteral("carla@sorvane.test")))
                   .id;
    }
    ASSERT_TRUE(
        enviar("PUT", QStringLiteral("/issues/%1.json").arg(ids[1]), R"({"issue":{"status_id":6}})").Ok());
    const TDialogArgs args = abrirTela();
    TfrmPesqRedmine form(tela.get(), args);
    form.show();
    EXPECT_EQ(form.cbSituacao->currentText(), QStringLiteral("Todas"));
    form.btPesqClick();
    // Rows are located through Lista().Indice below, so the test does not depend on the order the
    // search returns.
    ASSERT_EQ(form.dbgRedmine->rowCount(), 3);
    const int recusado = form.Lista().Indice(ids[1]);
    // The ticket with status 6 is expected in the list with this background colour and the text
    // Rejeitada.
    EXPECT_EQ(form.dbgRedmine->item(recusado, 0)->background().color(), QColor(251, 197, 187));
    EXPECT_EQ(form.dbgRedmine->item(recusado, 2)->text(), QStringLiteral("Rejeitada"));
    form.grab().save(QStringLiteral(TRACKER_SCREENSHOT_DIR "/ticket-consultar.png"));

    // A note on the first ticket, read back into the list.
    form.dbgRedmine->selectRow(form.Lista().Indice(ids[0]));
    // The '&' and '+' check that the note text survives the round trip unchanged.
    form.mmAddNota->setPlainText(QStringLiteral("Ainda acontece & com + detalhes"));
    form.btGravarNotaClick();
    const TTicket& primeiro = form.Lista().Tickets()[form.Lista().Indice(ids[0])];
    ASSERT_EQ(primeiro.notas.size(), 1);
    EXPECT_EQ(primeiro.notas[0].texto, QStringLiteral("Ainda acontece & com + detalhes"));
    // After saving the note, the form's current ticket is still the selected one.
    EXPECT_EQ(form.TicketAtual(), ids[0]);

    // A file added and saved back through our own client.
    form.dbgRedmine->selectRow(form.Lista().Indice(ids[2]));
    const QString planilha = arquivo(QStringLiteral("custos.csv"), "a;b\n");
    dialogs.ExpectFile(TDialogKind::OpenFile, planilha);
    form.btAddAnexoClick();
    EXPECT_EQ(form.dbgAnexos->rowCount(), 1);
    const QString destino = pasta.filePath(QStringLiteral("salvo.csv"));
    dialogs.ExpectFile(TDialogKind::SaveFile, destino);
    form.btBaixarAnexoClick();
    QFile salvo(destino);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    // The saved download must match the uploaded bytes exactly.
    EXPECT_EQ(salvo.readAll(), QByteArray("a;b\n"));

    // Deleted by the support team meanwhile: the refused note is reported.
    ASSERT_TRUE(enviar("DELETE", QStringLiteral("/issues/%1.json").arg(ids[2])).Ok());
    form.mmAddNota->setPlainText(QStringLiteral("Alguém aí?"));
    dialogs.ExpectMessage(QStringLiteral("Erro"),
                          QStringLiteral("Erro na Requisição.\rHTTP/1.1 404 Not Found"));
    form.btGravarNotaClick();
    EXPECT_EQ(dialogs.Pending(), 0);
    // The refused note stays in the editor, so its text is not lost.
    EXPECT_EQ(form.mmAddNota->toPlainText(), QStringLiteral("Alguém aí?"));
}
