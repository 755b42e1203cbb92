/*
 * These tests drive the mail-sending form TfrmEnviarEmailPadrao through its widgets, against a
 * test database and, where a send happens, a local SMTP peer. They cover how recipients are
 * gathered, the password check, a real send and the report manager's way into the form. Every
 * dialog the form raises is scripted ahead in TScriptedDialogs, in the order it will appear, and
 * Pending() at zero proves none was skipped. SMTP parameters are written with s.WriteParam before
 * the form is built, because the form reads them when it is constructed. Modal windows are
 * answered by QTimer::singleShot(0) handlers queued just before the call that opens them; these
 * run once the modal loop starts.
 */
#include "MailTestSupport.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "components/uKxRadioGroup.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "search/FPesquisaPadrao.h"
#include "search/UFind.h"
#include "services/mail/EnvioRelatorio.h"
#include "services/mail/FEnviarEmailPadrao.h"
#include "tests/fixtures/SistemaHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An empty subclass of SistemaOnDatabaseTest, so each test gets that fixture's database, its `s`
// parameters and `exec`.
class EmailScreen : public SistemaOnDatabaseTest {};

TEST_F(EmailScreen, RecipientsFromEveryRegisterOnceInLowerCase) {
    // Both null and empty addresses are cleared across the three registers, so the only address
    // left is the client inserted next. The form must treat null and '' alike as no address.
    exec(QStringLiteral("update CLIENTE set EMAIL_CL = null"));
    exec(QStringLiteral("update FORNECEDOR set E_MAIL = ''"));
    exec(QStringLiteral("update REPRESENTANTE set EMAIL_RE = null"));
    exec(QStringLiteral(
        "insert into CLIENTE (COD_CL, NOME_CL, EMAIL_CL) values (90001, 'Loja', 'Loja@Centro.com')"));
    TScriptedDialogs dialogs;
    // There are four manual entries. The first is added in lower case. The second is the same
    // address after lower-casing and adds nothing without any message. The third carries CR LF
    // plus a header; it is refused, and the message shows each of CR and LF as a space. The fourth
    // answer is a cancel.
    dialogs.ExpectInput(QStringLiteral("Digite o Email"), QStringLiteral("Ana@X.com"))
        .ExpectInput(QStringLiteral("Digite o Email"), QStringLiteral("ana@x.com"))
        .ExpectInput(QStringLiteral("Digite o Email"), QStringLiteral("ana@x.com\r\nBcc: b@y.com"))
        .ExpectMessage({}, QStringLiteral("Endereço de email inválido: ana@x.com  Bcc: b@y.com"))
        .ExpectInput(QStringLiteral("Digite o Email"), std::nullopt);
    TfrmEnviarEmailPadrao frm;
    frm.show();
    // Exactly four clicks, one for each scripted input, so the last one meets the cancel.
    for (int i = 0; i < 4; ++i)
        frm.btManual->click();
    frm.cbSelecionarTodos->setChecked(true);
    frm.btCliente->click();
    EXPECT_FALSE(frm.cbSelecionarTodos->isChecked());
    frm.cbSelecionarTodos->setChecked(true);
    frm.btFornecedor->click(); // empty addresses are not rows
    // Two rows: the duplicate and invalid manual entries added nothing. Rows are ordered by
    // address, so "ana" comes before "loja", each with the source it came from.
    ASSERT_EQ(frm.dbgDestinatarios->rowCount(), 2);
    EXPECT_EQ(frm.dbgDestinatarios->item(0, 0)->text(), QStringLiteral("ana@x.com"));
    EXPECT_EQ(frm.dbgDestinatarios->item(0, 1)->text(), QStringLiteral("Manual"));
    EXPECT_EQ(frm.dbgDestinatarios->item(1, 0)->text(), QStringLiteral("loja@centro.com"));
    EXPECT_EQ(frm.dbgDestinatarios->item(1, 1)->text(), QStringLiteral("Cliente"));
    // Removing the current row also removes it from Destinatarios(), the list behind the grid,
    // which leaves one recipient.
    frm.dbgDestinatarios->setCurrentCell(0, 0);
    frm.btRemover->click();
    EXPECT_EQ(frm.Destinatarios().Quantidade(), 1);
    EXPECT_EQ(dialogs.Pending(), 0);

    // Saves screenshots of both pages into MAIL_SCREENSHOT_DIR for viewing; nothing is asserted
    // about them.
    frm.resize(760, 560);
    frm.grab().save(QStringLiteral(MAIL_SCREENSHOT_DIR "/email-enviar-para.png"));
    frm.pcPaginas->setCurrentWidget(frm.tsEmail);
    frm.edAssunto->setText(QStringLiteral("Coleção de verão"));
    frm.edMensagem->setHtml(QStringLiteral("<p><b>Olá</b>, segue a <i>coleção</i>.</p>"));
    frm.grab().save(QStringLiteral(MAIL_SCREENSHOT_DIR "/email-mensagem.png"));
}

// The password is checked first, for both ways, and nothing reaches the server.
TEST_F(EmailScreen, EmptyPasswordSendsNothing) {
    // Each TLS test is skipped when the shared certificates could not be made.
    if (!Certificados().erro.isEmpty())
        GTEST_SKIP() << Certificados().erro.toStdString();
    TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(QStringLiteral("starttls"), true));
    if (!servidor.available())
        GTEST_SKIP() << servidor.reason().toStdString();
    s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("PORTA"), QString::number(servidor.port()));
    // The stored SENHA is loaded into edSenha when the form is built, as checked just after the
    // form is shown.
    s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("SENHA"), QStringLiteral("guardada"));
    TScriptedDialogs dialogs;
    // There is one password message for each of the two send ways tried below.
    dialogs.ExpectMessage({}, QStringLiteral("Informe a Senha do SMTP."))
        .ExpectMessage({}, QStringLiteral("Informe a Senha do SMTP."));
    TfrmEnviarEmailPadrao frm;
    frm.show();
    EXPECT_EQ(frm.edSenha->text(), QStringLiteral("guardada"));
    frm.AdicionarEndereco(QStringLiteral("ana@x.com"), QStringLiteral("Manual"));
    frm.edAssunto->setText(QStringLiteral("Oi"));
    // A password of spaces counts as missing.
    frm.edSenha->setText(QStringLiteral("  "));
    // Both rgFormaEnvio indexes are tried. After the refusal the button must be back to its idle
    // text and enabled, ready for another try.
    for (int forma : {0, 1}) {
        frm.rgFormaEnvio->SetItemIndex(forma);
        frm.btEnviarEmails->click();
        EXPECT_EQ(frm.btEnviarEmails->text(), QStringLiteral("Enviar Emails"));
        EXPECT_TRUE(frm.btEnviarEmails->isEnabled());
    }
    EXPECT_EQ(dialogs.Pending(), 0);
    // Starts at -1 so a count that was never written fails the check. Recebidas counts the peer's
    // connect events, and zero means no way even opened a connection.
    int conexoes = -1;
    Recebidas(servidor, &conexoes);
    EXPECT_EQ(conexoes, 0);
}

TEST_F(EmailScreen, SendFromTheDialogLogsAndComesBackToEnviarEmails) {
    if (!Certificados().erro.isEmpty())
        GTEST_SKIP() << Certificados().erro.toStdString();
    TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(QStringLiteral("implicit"), true));
    if (!servidor.available())
        GTEST_SKIP() << servidor.reason().toStdString();
    // Appends CertificadoCA to Parametros.ini so the send verifies the peer's certificate against
    // the test authority.
    QFile ini(db.home.filePath(QStringLiteral("Parametros.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("\n[Servicos]\nCertificadoCA=%1\n").arg(Certificados().confiavel).toUtf8());
    ini.close();
    for (const auto& kv :
         {std::make_pair("HOST", QStringLiteral("127.0.0.1")),
          std::make_pair("PORTA", QString::number(servidor.port())),
          std::make_pair("SSL", QStringLiteral("S")), std::make_pair("AUTENTICAR", QStringLiteral("1")),
          std::make_pair("USUARIO", QStringLiteral("remetente")),
          std::make_pair("EMAIL_REMETENTE", QStringLiteral("vendas@fabrica.com.br"))})
        s.WriteParam(QStringLiteral("SMTP"), QLatin1String(kv.first), kv.second);
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage({}, QStringLiteral("1 E-mails enviados. 1 com falha."));
    TfrmEnviarEmailPadrao frm;
    frm.show();
    frm.AdicionarEndereco(QStringLiteral("ana@x.com"), QStringLiteral("Manual"));
    frm.AdicionarEndereco(QStringLiteral("recusado@x.com"), QStringLiteral("Manual"));
    frm.edAssunto->setText(QStringLiteral("Oi"));
    frm.edSenha->setText(QStringLiteral("segredo"));
    frm.btEnviarEmails->click();
    EXPECT_EQ(frm.btEnviarEmails->text(), QStringLiteral("Enviar Emails"));
    // Each log line starts with three spaces. Success and failure lines name the recipient.
    const QString log = frm.mmLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("   Email enviado com sucesso para ana@x.com")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("   Falha no envio para recusado@x.com")));
    EXPECT_EQ(Recebidas(servidor).size(), 1);
}

// The report manager's way in: a hidden form, shown modally with the PDF attached.
TEST_F(EmailScreen, ReportManagerOpensTheFormWithThePdf) {
    QString assunto, corpo, anexo;
    bool modal = false;
    // Queued before the call and run inside the modal loop that EnviarRelatorioPorEmail starts. It
    // reads the form's fields and closes it, which is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto* frm = qobject_cast<TfrmEnviarEmailPadrao*>(QApplication::activeModalWidget());
        ASSERT_NE(frm, nullptr);
        modal = frm->isModal();
        assunto = frm->edAssunto->text();
        corpo = frm->edMensagem->toPlainText();
        anexo = frm->edAnexo->text();
        frm->close();
    });
    Mail::EnviarRelatorioPorEmail(nullptr, QStringLiteral("/tmp/relatorio.pdf"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(assunto, QStringLiteral("Enviar Relatório"));
    EXPECT_EQ(corpo, QStringLiteral("Relatório em Anexo..."));
    EXPECT_EQ(anexo, QStringLiteral("/tmp/relatorio.pdf"));
}

// Unchecked, each register's button opens its search; the chosen row's address is added.
TEST_F(EmailScreen, RecipientsChosenInTheSearches) {
    exec(QStringLiteral(
        "insert into CLIENTE (COD_CL, NOME_CL, EMAIL_CL) values (90002, 'ZZ Loja Busca', 'Busca@Loja.com')"));
    exec(QStringLiteral(
        "insert into FORNECEDOR (CODIGO, NOME, E_MAIL) values (90003, 'ZZ Couros', 'couros@x.com')"));
    exec(QStringLiteral(
        "insert into REPRESENTANTE (COD_RE, NOME_RE, EMAIL_RE) values (90004, 'AAA Rep', 'rep@x.com')"));
    TfrmEnviarEmailPadrao frm;
    frm.show();
    // Queues one answer for the next modal window. A TfrmFind gets the text typed, is searched and
    // is confirmed. A TfrmPesquisaPadrao is searched as it opens and confirmed. Any other modal
    // window is closed, so the test cannot hang.
    const auto escolher = [](const QString& texto) {
        QTimer::singleShot(0, [texto] {
            QWidget* ativo = QApplication::activeModalWidget();
            if (auto* find = qobject_cast<TfrmFind*>(ativo)) {
                find->edtProcura->setText(texto);
                find->Procurar();
                find->btnOK->click();
            } else if (auto* padrao = qobject_cast<TfrmPesquisaPadrao*>(ativo)) {
                padrao->Pesquisar();
                padrao->btOK->click();
            } else if (ativo) {
                ativo->close();
            }
        });
    };
    // Each answer is queued right before the click that opens its search, because a single-shot
    // timer serves only one window.
    escolher(QStringLiteral("ZZ Loja"));
    frm.btCliente->click();
    escolher(QStringLiteral("ZZ Couros"));
    frm.btFornecedor->click();
    escolher(QString());
    frm.btRepresentante->click();
    QStringList linhas;
    // Rows come back lower-cased and in address order, each tagged with the register it came from.
    for (const Mail::TDestinatario& d : frm.Destinatarios().Linhas())
        linhas << d.endereco + QLatin1Char('/') + d.tipo;
    EXPECT_EQ(linhas, QStringList({QStringLiteral("busca@loja.com/Cliente"),
                                   QStringLiteral("couros@x.com/Fornecedor"),
                                   QStringLiteral("rep@x.com/Representante")}));
}

} // namespace
