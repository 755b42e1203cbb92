/*
 * These tests cover the mail service below the form: the recipient list, address checks, request
 * checks, body preparation, header encoding, and sending by SMTP and through the desktop mail
 * client. Pure functions are called directly. The Smtp fixture writes SMTP parameters into the
 * test database and Parametros.ini. It then calls EnviarPorSmtp against a local Python SMTP peer,
 * and Recebidas parses what that peer recorded back into messages. A send returns one
 * TResultadoEnvio for each recipient in request order, and reports progress through a TLog
 * callback whose lines the fixture collects.
 */
#include "MailTestSupport.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "services/mail/EnvioEmail.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace Mail;

namespace {

// Adicionar lower-cases each address and refuses blanks and duplicates. A refused duplicate keeps
// the first tipo, so "ana" stays Fornecedor. Rows stay sorted by address: ana, bia, zeca.
TEST(Destinatarios, LowerCaseUniqueInAddressOrder) {
    TListaDestinatarios lista;
    EXPECT_TRUE(lista.Adicionar(QStringLiteral("Zeca@X.com"), QStringLiteral("Cliente")));
    EXPECT_TRUE(lista.Adicionar(QStringLiteral("Ana@X.com"), QStringLiteral("Fornecedor")));
    EXPECT_FALSE(lista.Adicionar(QStringLiteral("ana@x.com"), QStringLiteral("Manual")));
    EXPECT_FALSE(lista.Adicionar(QStringLiteral("  "), QStringLiteral("Manual")));
    EXPECT_TRUE(lista.Adicionar(QStringLiteral("bia@x.com"), QStringLiteral("Manual")));
    ASSERT_EQ(lista.Quantidade(), 3);
    EXPECT_EQ(lista.Linhas()[0].endereco, QStringLiteral("ana@x.com"));
    EXPECT_EQ(lista.Linhas()[0].tipo, QStringLiteral("Fornecedor"));
    EXPECT_EQ(lista.Linhas()[1].endereco, QStringLiteral("bia@x.com"));
    EXPECT_EQ(lista.Linhas()[2].endereco, QStringLiteral("zeca@x.com"));
    // Remover(1) drops "bia". Remover(7) is past the end and changes nothing, so two rows remain.
    lista.Remover(1);
    lista.Remover(7);
    EXPECT_EQ(lista.Quantidade(), 2);
}

// Only one bare address passes. CR LF injection, lists split by comma or semicolon, display names,
// quoted local parts, a doubled @ and a trailing dot are all refused before an address can reach a
// header.
TEST(Destinatarios, OnlySingleAddressesReachHeaders) {
    const struct {
        const char* endereco;
        bool valido;
    } casos[] = {
        {"ana@x.com", true},
        {"a.b-c_d+e@sub.x.com.br", true},
        {"", false},
        {"ana", false},
        {"ana@x.com\r\nBcc: todos@x.com", false},
        {"ana@x.com, bia@x.com", false},
        {"Ana <ana@x.com>", false},
        {"ana@x.com;bia@x.com", false},
        {"\"ana\"@x.com", false},
        {"ana@@x.com", false},
        {"ana@x.com.", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EnderecoValido(QString::fromUtf8(c.endereco)), c.valido) << c.endereco;
    // The message built for a bad address has no line feed in it, even when the address carried
    // one.
    EXPECT_FALSE(EnderecoInvalido(QStringLiteral("a@b\r\nBcc: c@d")).contains(QLatin1Char('\n')));
}

// VerificarPedido checks in a fixed order: password (blank counts as missing), then recipients,
// then subject. An empty QString means the request may be sent.
TEST(Destinatarios, ChecksBeforeSendingInOrder) {
    TPedidoEnvio p;
    p.senha = QStringLiteral("   ");
    EXPECT_EQ(VerificarPedido(p), QStringLiteral("Informe a Senha do SMTP."));
    p.senha = QStringLiteral("x");
    EXPECT_EQ(VerificarPedido(p), QStringLiteral("O campo Enviar Para deve ser preenchido!"));
    p.destinatarios << QStringLiteral("a@x.com");
    EXPECT_EQ(VerificarPedido(p), QStringLiteral("O campo Assunto deve ser preenchido!"));
    p.assunto = QStringLiteral("Oi");
    EXPECT_EQ(VerificarPedido(p), QString());
}

// Writes one 4x4 red image twice, as PNG and as JPEG, chosen by file extension. The files live in
// a temporary folder that goes away with the fixture.
class Corpo : public ::testing::Test {
protected:
    Corpo() {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        png = dir.filePath(QStringLiteral("foto.png"));
        jpg = dir.filePath(QStringLiteral("logo.jpg"));
        img.save(png);
        img.save(jpg);
    }
    QTemporaryDir dir;
    QString png, jpg;
};

TEST_F(Corpo, InsertedLocalImagesBecomeNumberedInlineParts) {
    // Cases, in order: a src written as text outside any tag; the PNG by path; the JPEG as a
    // single-quoted file URL; a remote image; a data URL; an upper-case IMG repeating the PNG; and
    // a listed file that does not exist.
    const QString html =
        QStringLiteral("<p>src=\"%1\" fica</p><img src=\"%1\" width=\"4\"><img alt=\"x\" src='%2'>"
                       "<img src=\"https://x.com/a.png\"><img src=\"data:image/png;base64,AAAA\">"
                       "<IMG SRC=\"%1\"><img src=\"%3\">")
            .arg(png, QUrl::fromLocalFile(jpg).toString(), dir.filePath(QStringLiteral("nao.png")));
    // The second argument lists the images the user inserted. Only files on that list can become
    // parts.
    const TCorpoPreparado c = PrepararCorpo(html, {png, jpg, dir.filePath(QStringLiteral("nao.png"))});
    // Ids are six-digit counters from 000001, in order of first appearance. The MIME type follows
    // the file format.
    ASSERT_EQ(c.imagens.size(), 2);
    EXPECT_EQ(c.imagens[0].id, QStringLiteral("000001"));
    EXPECT_EQ(c.imagens[0].arquivo, png);
    EXPECT_EQ(c.imagens[0].tipo, QStringLiteral("image/png"));
    EXPECT_EQ(c.imagens[1].id, QStringLiteral("000002"));
    EXPECT_EQ(c.imagens[1].tipo, QStringLiteral("image/jpeg"));
    // the same file twice is one part; text outside tags, remote and data
    // images and a missing file stay as written
    EXPECT_EQ(c.html, QStringLiteral(
                          "<p>src=\"%1\" fica</p><img src=\"cid:000001\" width=\"4\">"
                          "<img alt=\"x\" src=\"cid:000002\"><img src=\"https://x.com/a.png\">"
                          "<img src=\"data:image/png;base64,AAAA\"><IMG SRC=\"cid:000001\"><img src=\"%2\">")
                          .arg(png, dir.filePath(QStringLiteral("nao.png"))));
}

// Neither a path the user did not insert nor a listed file whose content is not an image is
// attached. Both src values stay exactly as written.
TEST_F(Corpo, ImagesTheUserDidNotInsertStayOut) {
    QFile texto(dir.filePath(QStringLiteral("senhas.png")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("nada de imagem aqui\n");
    texto.close();
    const QString html = QStringLiteral("<img src=\"/etc/passwd\"><img src=\"%1\">").arg(texto.fileName());
    const TCorpoPreparado c = PrepararCorpo(html, {texto.fileName()});
    EXPECT_TRUE(c.imagens.isEmpty());
    EXPECT_EQ(c.html, html);
}

// ASCII text comes back unchanged. Accented text is encoded and folded so every trimmed line is at
// most 75 characters, and decoding the whole value restores the original.
TEST(Cabecalhos, AccentedTextIsEncodedAndFolded) {
    EXPECT_EQ(CodificarCabecalho(QStringLiteral("Pedido 12")), QByteArray("Pedido 12"));
    const QString longo = QStringLiteral("Relatório de produção é ação: ") + QString(60, QChar(0x00e7));
    const QByteArray c = CodificarCabecalho(longo);
    for (const QByteArray& linha : c.split('\n'))
        EXPECT_LE(linha.trimmed().size(), 75) << linha.constData();
    EXPECT_EQ(DecodificarCabecalho(c), longo);
    EXPECT_EQ(EnderecoComNome(QStringLiteral("Fábrica \"A\""), QStringLiteral("f@x.com")).right(9),
              QByteArray("<f@x.com>"));
    EXPECT_EQ(EnderecoComNome(QStringLiteral("Loja \"A\""), QStringLiteral("f@x.com")),
              QByteArray("\"Loja \\\"A\\\"\" <f@x.com>"));
}

// The SMTP settings of a test against the server on 127.0.0.1.
class Smtp : public SistemaOnDatabaseTest {
protected:
    Smtp() : SistemaOnDatabaseTest() {}

    // Every SMTP test is skipped when the certificates could not be made.
    void SetUp() override {
        if (!Certificados().erro.isEmpty())
            GTEST_SKIP() << Certificados().erro.toStdString();
    }

    // Each call appends a [Servicos] section and rewrites every SMTP key. That lets a loop start
    // from a known, valid setup before changing one key. An empty versao stores VERSAO_SSL as
    // empty.
    void configurar(int porta, bool ssl, const QString& versao = {}) {
        // CertificadoCA is read when a send starts: the file must be named by then.
        QFile ini(db.home.filePath(QStringLiteral("Parametros.ini")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("\n[Servicos]\nCertificadoCA=%1\n").arg(Certificados().confiavel).toUtf8());
        ini.close();
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("PORTA"), QString::number(porta));
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("USUARIO"), QStringLiteral("remetente"));
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("EMAIL_REMETENTE"),
                     QStringLiteral("vendas@fabrica.com.br"));
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("NOME_REMETENTE"),
                     QStringLiteral("Calçados Fábrica"));
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("SSL"),
                     ssl ? QStringLiteral("S") : QStringLiteral("N"));
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("AUTENTICAR"), QStringLiteral("1"));
        s.WriteParam(QStringLiteral("SMTP"), QStringLiteral("VERSAO_SSL"), versao);
    }

    // Builds a request with a fixed accented subject and an HTML body. The default password
    // "segredo" is one the peer accepts; a different one fails in the wrong-password test.
    TPedidoEnvio pedido(const QStringList& para, const QString& senha = QStringLiteral("segredo")) {
        TPedidoEnvio p;
        p.destinatarios = para;
        p.assunto = QStringLiteral("Coleção de verão");
        p.html = QStringLiteral("<html><body><p>Olá, segue a coleção.</p></body></html>");
        p.senha = senha;
        return p;
    }

    // Collects every line a send reports. registrar is the callback passed to each send.
    QStringList log;
    TLog registrar = [this](const QString& linha) { log << linha; };
};

// STARTTLS with SSL=N and VERSAO_SSL "2.3": two recipients, two inline images, a remote image and
// a quoted PDF path.
TEST_F(Smtp, TwoRecipientsGetTwoMessagesWithTheirParts) {
    TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(QStringLiteral("starttls"), true));
    if (!servidor.available())
        GTEST_SKIP() << servidor.reason().toStdString();
    configurar(servidor.port(), false, QStringLiteral("2.3"));
    QTemporaryDir dir;
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString a = dir.filePath(QStringLiteral("a.png")), b = dir.filePath(QStringLiteral("b.jpg"));
    img.save(a);
    img.save(b);
    const QString anexo = dir.filePath(QStringLiteral("Relatório.pdf"));
    QFile pdf(anexo);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 teste\n");
    pdf.close();

    TPedidoEnvio p = pedido({QStringLiteral("ana@x.com"), QStringLiteral("bia@x.com")});
    p.html =
        QStringLiteral("<html><body><img src=\"%1\"><p>ç</p><img src=\"%2\"><img src=\"http://x.com/c.png\">"
                       "</body></html>")
            .arg(a, b);
    p.imagensInseridas = {a, b};
    // The path is wrapped in double quotes, yet the PDF arrives as the first part, so the quotes
    // are taken off before the file is read.
    p.anexo = QLatin1Char('"') + anexo + QLatin1Char('"');
    const QVector<TResultadoEnvio> r = EnviarPorSmtp(p, registrar);
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].enviado) << r[0].erro.toStdString();
    EXPECT_TRUE(r[1].enviado) << r[1].erro.toStdString();
    EXPECT_EQ(Resumo(r), QStringLiteral("2 E-mails enviados."));
    // The first line reports that VERSAO_SSL is ignored. Then each recipient gets a "sending" line
    // followed by a success line.
    EXPECT_EQ(log,
              QStringList({QStringLiteral("   VERSAO_SSL \"2.3\" ignorada: o envio usa TLS 1.2 ou superior."),
                           QStringLiteral("   Enviando email para ana@x.com"),
                           QStringLiteral("   Email enviado com sucesso para ana@x.com"),
                           QStringLiteral("   Enviando email para bia@x.com"),
                           QStringLiteral("   Email enviado com sucesso para bia@x.com")}));

    // There is one message per recipient, and each has only that recipient in its envelope.
    const QVector<TMensagemRecebida> m = Recebidas(servidor);
    ASSERT_EQ(m.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const TMensagemRecebida& msg = m[i];
        EXPECT_EQ(msg.destinatarios,
                  QStringList{i == 0 ? QStringLiteral("ana@x.com") : QStringLiteral("bia@x.com")});
        // TLS is on even with SSL=N, because the peer runs in starttls mode.
        EXPECT_TRUE(msg.tls);
        EXPECT_EQ(msg.usuario, QStringLiteral("remetente"));
        EXPECT_EQ(DecodificarCabecalho(msg.cabecalhos.value("subject")), QStringLiteral("Coleção de verão"));
        EXPECT_EQ(msg.cabecalhos.value("reply-to"), QByteArray("vendas@fabrica.com.br"));
        EXPECT_TRUE(msg.cabecalhos.value("from").endsWith("<vendas@fabrica.com.br>"));
        EXPECT_TRUE(DecodificarCabecalho(msg.cabecalhos.value("from"))
                        .startsWith(QStringLiteral("Calçados Fábrica")));
        EXPECT_TRUE(msg.cabecalhos.value("content-type").startsWith("multipart/mixed"));
        // The parts come in this order: the attachment, the inline images in id order with their
        // Content-Id, an empty text/plain part, then the HTML with cid: references. The remote
        // image stays as written.
        ASSERT_EQ(msg.partes.size(), 5);
        EXPECT_EQ(msg.partes[0].corpo, QByteArray("%PDF-1.4 teste\n"));
        EXPECT_TRUE(msg.partes[0].cabecalhos.value("content-type").startsWith("application/pdf"));
        EXPECT_EQ(msg.partes[1].cabecalhos.value("content-id"), QByteArray("<000001>"));
        EXPECT_EQ(msg.partes[1].cabecalhos.value("content-type"), QByteArray("image/png"));
        EXPECT_EQ(msg.partes[1].cabecalhos.value("content-disposition"), QByteArray("inline"));
        EXPECT_EQ(QImage::fromData(msg.partes[1].corpo).pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_EQ(msg.partes[2].cabecalhos.value("content-id"), QByteArray("<000002>"));
        EXPECT_EQ(msg.partes[2].cabecalhos.value("content-type"), QByteArray("image/jpeg"));
        EXPECT_TRUE(msg.partes[3].cabecalhos.value("content-type").startsWith("text/plain"));
        EXPECT_TRUE(msg.partes[3].corpo.isEmpty());
        EXPECT_EQ(msg.partes[4].cabecalhos.value("content-type"), QByteArray("text/html; charset=UTF-8"));
        EXPECT_EQ(QString::fromUtf8(msg.partes[4].corpo),
                  QStringLiteral("<html><body><img src=\"cid:000001\"><p>ç</p><img src=\"cid:000002\">"
                                 "<img src=\"http://x.com/c.png\"></body></html>"));
    }
}

// SSL=S is paired with a peer in implicit mode, where TLS starts at connect. The message still
// arrives over TLS and is authenticated.
TEST_F(Smtp, ImplicitTlsWhenSslIsS) {
    TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(QStringLiteral("implicit"), true));
    if (!servidor.available())
        GTEST_SKIP() << servidor.reason().toStdString();
    configurar(servidor.port(), true);
    const QVector<TResultadoEnvio> r = EnviarPorSmtp(pedido({QStringLiteral("ana@x.com")}), registrar);
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].enviado) << r[0].erro.toStdString();
    const QVector<TMensagemRecebida> m = Recebidas(servidor);
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].tls);
    EXPECT_EQ(m[0].usuario, QStringLiteral("remetente"));
}

// Here the peer uses the certificate that the trusted authority did not sign. In both modes the
// send fails, logs the failure, and the peer records no message. A skip inside the loop ends the
// whole test.
TEST_F(Smtp, ServerCertificateNotSignedByTheTrustedAuthorityDeliversNothing) {
    for (const QString& modo : {QStringLiteral("starttls"), QStringLiteral("implicit")}) {
        TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(modo, false));
        if (!servidor.available())
            GTEST_SKIP() << servidor.reason().toStdString();
        configurar(servidor.port(), modo == QLatin1String("implicit"));
        log.clear();
        const QVector<TResultadoEnvio> r = EnviarPorSmtp(pedido({QStringLiteral("ana@x.com")}), registrar);
        ASSERT_EQ(r.size(), 1);
        EXPECT_FALSE(r[0].enviado);
        EXPECT_TRUE(log.contains(QStringLiteral("   Falha no envio para ana@x.com"))) << modo.toStdString();
        EXPECT_TRUE(Recebidas(servidor).isEmpty());
    }
}

TEST_F(Smtp, OneRecipientsFailureDoesNotStopTheOthers) {
    TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(QStringLiteral("starttls"), true));
    if (!servidor.available())
        GTEST_SKIP() << servidor.reason().toStdString();
    configurar(servidor.port(), false);
    const QVector<TResultadoEnvio> r = EnviarPorSmtp(
        pedido({QStringLiteral("ana@x.com"), QStringLiteral("recusado@x.com"), QStringLiteral("zeca@x.com")}),
        registrar);
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].enviado);
    EXPECT_FALSE(r[1].enviado);
    EXPECT_TRUE(r[1].erro.contains(QStringLiteral("550"))) << r[1].erro.toStdString();
    EXPECT_TRUE(r[2].enviado) << r[2].erro.toStdString();
    EXPECT_EQ(Resumo(r), QStringLiteral("2 E-mails enviados. 1 com falha."));
    EXPECT_TRUE(log.contains(QStringLiteral("   Falha no envio para recusado@x.com")));
    EXPECT_EQ(Recebidas(servidor).size(), 2);
}

// A password the peer rejects fails every recipient. The password text must not appear anywhere in
// the log.
TEST_F(Smtp, WrongPasswordFailsEachRecipientAndIsNeverLogged) {
    TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(QStringLiteral("starttls"), true));
    if (!servidor.available())
        GTEST_SKIP() << servidor.reason().toStdString();
    configurar(servidor.port(), false);
    const QVector<TResultadoEnvio> r = EnviarPorSmtp(
        pedido({QStringLiteral("ana@x.com"), QStringLiteral("bia@x.com")}, QStringLiteral("errada123")),
        registrar);
    ASSERT_EQ(r.size(), 2);
    EXPECT_FALSE(r[0].enviado);
    EXPECT_FALSE(r[1].enviado);
    EXPECT_EQ(Resumo(r), QStringLiteral("0 E-mails enviados. 2 com falha."));
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("errada123")));
    EXPECT_TRUE(Recebidas(servidor).isEmpty());
}

// Each case starts from a valid setup and spoils one key: a non-numeric port, a non-numeric
// AUTENTICAR, a host with a path and user part, or a sender carrying CR LF. Each one must throw
// ESistemaError, and across all four cases the peer counts zero connections.
TEST_F(Smtp, SettingsThatCannotBeUsedStopBeforeAnyConnection) {
    TestPeer servidor(QStringLiteral("smtp_server.py"), ArgumentosServidor(QStringLiteral("starttls"), true));
    if (!servidor.available())
        GTEST_SKIP() << servidor.reason().toStdString();
    configurar(servidor.port(), false);
    const struct {
        const char* chave;
        const char* valor;
    } casos[] = {{"PORTA", "25a"},
                 {"AUTENTICAR", "sim"},
                 {"HOST", "127.0.0.1/x@y"},
                 {"EMAIL_REMETENTE", "a@x.com\r\nBcc: b@y.com"}};
    for (const auto& c : casos) {
        configurar(servidor.port(), false);
        s.WriteParam(QStringLiteral("SMTP"), QString::fromLatin1(c.chave), QString::fromLatin1(c.valor));
        EXPECT_THROW(EnviarPorSmtp(pedido({QStringLiteral("ana@x.com")}), registrar), ESistemaError)
            << c.chave;
    }
    int conexoes = -1;
    Recebidas(servidor, &conexoes);
    EXPECT_EQ(conexoes, 0);
}

// The mail-client way: one .eml per recipient handed to the desktop; the
// ones no program took are listed in ErrosEmail.txt.
TEST_F(Smtp, MailClientWayWritesOneDraftPerRecipient) {
    // No server is started for this way. The parameters are set so the drafts have the same sender
    // data as an SMTP send.
    configurar(25, false);
    TScriptedDialogs dialogs;
    TDialogAnswer aceito;
    aceito.button = mbOK;
    TDialogAnswer recusado;
    recusado.button = mbCancel;
    // The first OpenUrl is answered OK, meaning a program took the draft. The second is answered
    // Cancel, so that recipient counts as failed.
    dialogs.Expect({TDialogKind::OpenUrl, {}, {}, aceito}).Expect({TDialogKind::OpenUrl, {}, {}, recusado});
    TPedidoEnvio p = pedido({QStringLiteral("ana@x.com"), QStringLiteral("bia@x.com")});
    const QVector<TResultadoEnvio> r = EnviarPorClienteEmail(p, registrar);
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].enviado);
    EXPECT_FALSE(r[1].enviado);
    const QDir pasta(db.home.filePath(QStringLiteral("Email")));
    // Sorted by name, the first draft is expected to be ana's, and it is the one whose file URL
    // was opened first.
    const QStringList emls = pasta.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    ASSERT_EQ(emls.size(), 2);
    EXPECT_EQ(dialogs.Shown()[0].text, QUrl::fromLocalFile(pasta.filePath(emls[0])).toString());
    QFile eml(pasta.filePath(emls[0]));
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    const TMensagemRecebida m = Analisar(eml.readAll());
    EXPECT_EQ(m.cabecalhos.value("to"), QByteArray("ana@x.com"));
    // X-Unsent: 1 marks the file as a message still to be sent rather than one already sent.
    EXPECT_EQ(m.cabecalhos.value("x-unsent"), QByteArray("1"));
    EXPECT_EQ(DecodificarCabecalho(m.cabecalhos.value("subject")), QStringLiteral("Coleção de verão"));
    // With no images, the draft has two parts, and the second holds the request's HTML unchanged.
    ASSERT_EQ(m.partes.size(), 2);
    EXPECT_EQ(QString::fromUtf8(m.partes[1].corpo), p.html);
    QFile erros(db.home.filePath(QStringLiteral("ErrosEmail.txt")));
    ASSERT_TRUE(erros.open(QIODevice::ReadOnly));
    // Each failed recipient is written on its own line, ending in CR LF.
    EXPECT_EQ(erros.readAll(), QByteArray("bia@x.com\r\n"));
}

} // namespace
