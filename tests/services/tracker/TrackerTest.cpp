// The tracker client and the ticket logic against the real tracker started
// for this process (tests/peers/redmine.py), the maker's user list and the
// e-mail service stand-ins; the readers and bodies also without a network.
#include "TrackerFixture.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "services/tracker/Solicitante.h"
#include "services/tracker/Tarefa.h"
#include "services/tracker/Tickets.h"

#include <QJsonArray>

namespace {

// Registering the environment at static initialisation makes it run before any test here; gtest
// owns the object, and the pointer is kept only so the call has somewhere to go.
const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new RedmineTeste::Ambiente);

// Runs the call and returns the message of an Exception it throws, or the marker "<no error>" when
// it returns normally; exceptions of any other type pass through to the test.
QString erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Attachment file names in the order the tracker lists them; an issue without an "attachments"
// member gives an empty list.
QStringList nomesAnexos(const QJsonObject& issue) {
    QStringList nomes;
    for (const QJsonValue& a : issue.value(QStringLiteral("attachments")).toArray())
        nomes << a.toObject().value(QStringLiteral("filename")).toString();
    return nomes;
}

QString campo(const QJsonObject& issue, int id) {
    for (const QJsonValue& v : issue.value(QStringLiteral("custom_fields")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toInt() == id)
            return v.toObject().value(QStringLiteral("value")).toString();
    return QStringLiteral("<none>");
}

// A customer ticket of this test's company, as the ticket form sends it.
qint64 criarTicket(TTrackerClient& tracker, const QString& codEmpresa, const QString& titulo,
                   const TListaAnexos& anexos = {}, qint64 watcher = 0) {
    // Starts from the defaults TarefaCliente gives: project, tracker, status and priority are
    // whatever it sets, and only the title changes.
    TTarefa t = TarefaCliente();
    t.titulo = titulo;
    // Only the new issue's number is kept; a refusal by the tracker arrives as the Exception
    // CriarIssue throws, which the refusal test catches through erroDe.
    return tracker
        .CriarIssue(IssueCliente(t, QStringLiteral("Descrição de ") + titulo, watcher, anexos, codEmpresa,
                                 QStringLiteral("MARIA"), QStringLiteral("carla@sorvane.test")))
        .id;
}

} // namespace

// --- without a network ------------------------------------------------------

TEST(TrackerOffline, NomeAnexoCleansTheFileName) {
    // The directory is dropped, accented letters are folded to plain ones and every space is
    // removed: "/tmp/Relatório  de vendas.pdf" loses "/tmp/", ó becomes o and both spaces go,
    // giving "Relatoriodevendas.pdf".
    const QList<QPair<QString, QString>> casos = {
        {QStringLiteral("/tmp/Relatório  de vendas.pdf"), QStringLiteral("Relatoriodevendas.pdf")},
        {QStringLiteral("C:/x/Ação Çedilha.png"), QStringLiteral("AcaoCedilha.png")},
        {QStringLiteral("/a/b/plain.txt"), QStringLiteral("plain.txt")},
    };
    // Each failing case prints the input path it came from.
    for (const auto& c : casos)
        EXPECT_EQ(NomeAnexo(c.first), c.second) << c.first.toStdString();
}

TEST(TrackerOffline, CustomerIssueMembersInOrderWatcherOnlyWhenKnown) {
    TTarefa t = TarefaCliente();
    t.titulo = QStringLiteral("Erro \"x\"");
    // With watcher 0, no assignee and no attachments the body has no assigned_to_id and no
    // watcher_user_ids, an empty uploads array, and custom fields 4 to 7 carrying company, login,
    // e-mail and the system marker; the quote in the title is escaped as JSON.
    const QByteArray semObservador = IssueCliente(t, QStringLiteral("d"), 0, {}, QStringLiteral("E1"),
                                                  QStringLiteral("ANA"), QStringLiteral("a@b"));
    // The comparison is byte for byte, so member order and the absence of any whitespace are part
    // of what is checked.
    EXPECT_EQ(semObservador,
              QByteArray(R"({"issue":{"project_id":124,"tracker_id":40,"status_id":1,"priority_id":2,)"
                         R"("subject":"Erro \"x\"","description":"d","uploads":[],"custom_fields":[)"
                         R"({"id":4,"value":"E1"},{"id":5,"value":"ANA"},{"id":6,"value":"a@b"},)"
                         R"({"id":7,"value":"ORU"}]}})"));
    // A set assignee is written as assigned_to_id right after priority_id, and a known watcher
    // (20) as a one-element watcher_user_ids right after description.
    t.atribuido = 5;
    // Company, login and e-mail are left empty here; only the positions of the two optional
    // members are checked.
    const QByteArray comObservador = IssueCliente(t, QStringLiteral("d"), 20, {}, {}, {}, {});
    EXPECT_TRUE(comObservador.contains(R"("priority_id":2,"assigned_to_id":5,"subject")"));
    EXPECT_TRUE(comObservador.contains(R"("description":"d","watcher_user_ids":[20],"uploads")"));
}

TEST(TrackerOffline, InternalIssueWatcherAndTitle) {
    TTarefa t = TarefaInterna(17);
    // Straight from TarefaInterna(17) no watcher is written; once usuario is changed to 18 the
    // watcher list holds 17.
    EXPECT_FALSE(IssueInterna(t, QStringLiteral("x"), QStringLiteral("d"), {}).contains("watcher_user_ids"));
    t.usuario = 18;
    EXPECT_TRUE(
        IssueInterna(t, QStringLiteral("x"), QStringLiteral("d"), {}).contains(R"("watcher_user_ids":[17])"));
    // Unlike the customer body, assigned_to_id is written even when it is 0.
    EXPECT_TRUE(
        IssueInterna(t, QStringLiteral("x"), QStringLiteral("d"), {}).contains(R"("assigned_to_id":0)"));
    // A ticket number puts "Ticket <number> - " before the title; an empty number leaves the title
    // as it is.
    EXPECT_EQ(TituloInterno(QStringLiteral("123"), QStringLiteral("Falha")),
              QStringLiteral("Ticket 123 - Falha"));
    EXPECT_EQ(TituloInterno({}, QStringLiteral("Falha")), QStringLiteral("Falha"));
}

TEST(TrackerOffline, DescriptionsLeaveOutTheScreenWithoutAPath) {
    // A path of blanks counts as no screen: although form and version are filled, neither the path
    // line nor the version line is written.
    const TOrigemTela semTela{QStringLiteral("  "), QStringLiteral("frmX"), QStringLiteral("v")};
    // The last argument true appends the screen image block after the text, each part separated by
    // a blank CRLF line.
    const QString cliente = DescricaoCliente(QStringLiteral("Ana"), semTela, QStringLiteral("Texto"), true);
    EXPECT_FALSE(cliente.contains(QStringLiteral("Caminho da Tela")));
    EXPECT_FALSE(cliente.contains(QStringLiteral("Versão Sistema")));
    EXPECT_TRUE(cliente.startsWith(
        QStringLiteral("Solicitante: Ana\r\n\r\nTexto\r\n\r\nImagem da Tela:\r\n![](ImgForm.jpg)")));
    // With a real path the three screen lines, path, form and version, each end in CRLF and are
    // followed by one blank line.
    const TOrigemTela comTela{QStringLiteral("Cadastros - Clientes"), QStringLiteral("frmCliente"),
                              QStringLiteral("05/03/2024 - 14:30 - 1.2.3")};
    EXPECT_TRUE(
        DescricaoCliente(QStringLiteral("Ana"), comTela, QStringLiteral("T"), false)
            .contains(QStringLiteral("Caminho da Tela: Cadastros - Clientes\r\nFormulário: frmCliente\r\n"
                                     "Versão Sistema: 05/03/2024 - 14:30 - 1.2.3\r\n\r\n")));
    // The internal description is the given block, a blank line and the text, compared exactly: a
    // blank path writes no screen lines and, unlike the customer one, true adds no image block.
    const QString interna =
        DescricaoInterna(semTela, QStringLiteral("Banco Dados: x"), QStringLiteral("T"), true);
    EXPECT_EQ(interna, QStringLiteral("Banco Dados: x\r\n\r\nT"));
}

TEST(TrackerOffline, ProjectTreeLevels) {
    const QVector<TProjetoTracker> projetos = {{1, QStringLiteral("Raiz"), 0},
                                               {2, QStringLiteral("Meio"), 1},
                                               {3, QStringLiteral("Folha"), 2},
                                               {9, QStringLiteral("Órfão"), 555}};
    // The result follows the tracker's project order, not the user's ids: 1, 3, 9, then the
    // unknown 77 at the end; the repeated 3 appears once and project 2, which the user lacks, not
    // at all.
    const QVector<TProjetoListado> lista = ProjetosDoUsuario(projetos, {3, 9, 1, 3, 77});
    ASSERT_EQ(lista.size(), 4);
    EXPECT_EQ(lista[0].nome, QStringLiteral("Raiz"));
    // Levels count through the whole tree, so Folha is level 2 via Meio although Meio is not
    // listed; each level indents by three spaces, six here.
    EXPECT_EQ(lista[1].nome, QStringLiteral("      Folha"));
    EXPECT_EQ(lista[1].nivel, 2);
    EXPECT_EQ(lista[2].nivel, 0); // its parent is not among the listed projects
    EXPECT_EQ(lista[3].id, 77);   // unknown project: listed by its number
}

TEST(TrackerOffline, GravarTicketRules) {
    const QByteArray body(
        R"({"issue":{"id":5,"project":{"id":124,"name":"P"},"tracker":{"id":40,"name":"Ticket"},)"
        R"("status":{"id":1,"name":"Nova"},"priority":{"id":2,"name":"Normal"},"subject":"S",)"
        R"j("description":"Texto\r\n\r\nImagem da Tela:\r\n![](ImgForm.jpg)","start_date":null,)j"
        R"("created_on":"2024-03-05T14:30:00Z","updated_on":"2024-03-06T00:00:00Z",)"
        R"("custom_fields":[{"id":4,"value":"E1"},{"id":7,"value":"ORU"},{"id":9,"value":"x"}],)"
        R"("journals":[{"id":1,"user":{"id":1,"name":"A"},"notes":"","created_on":"2024-03-05T15:00:00Z"},)"
        R"({"id":2,"user":{"id":1,"name":"A"},"notes":"Olá","created_on":"2024-03-05T16:00:00Z"}],)"
        R"("attachments":[{"id":3,"filename":"ImgForm.jpg","content_url":"u"}]}})");
    TTicket t;
    // The same ticket is filled twice to show that notes and attachments are replaced, not
    // appended.
    GravarTicket(t, body);
    GravarTicket(t, body); // read again: nothing doubles
    // The description is cut before the screen image block, along with the blank lines that led
    // into it.
    EXPECT_EQ(t.descricao, QStringLiteral("Texto"));
    // A null start_date leaves the start date invalid rather than failing.
    EXPECT_FALSE(t.inicio.isValid());
    // The body has no author member, so the author's id stays zero.
    EXPECT_FALSE(t.autor.id);
    // Custom fields 4 and 7 fill the key and system members; field 9 is ignored.
    EXPECT_EQ(t.cfChave, QStringLiteral("E1"));
    EXPECT_EQ(t.cfSistema, QStringLiteral("ORU"));
    // The first journal has empty notes and is skipped, so only the journal with text becomes a
    // note.
    ASSERT_EQ(t.notas.size(), 1);
    EXPECT_EQ(t.notas[0].texto, QStringLiteral("Olá"));
    // The only attachment is the screen image the description refers to, and it is not listed
    // among the ticket's attachments.
    EXPECT_TRUE(t.anexos.isEmpty());
    // Tracker times are UTC and are stored converted to local time, with a local time spec.
    EXPECT_EQ(t.criacao, QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC).toLocalTime());
    EXPECT_EQ(t.criacao.timeSpec(), Qt::LocalTime);
    // A body that is not an issue object is refused, as is an issue whose created_on cannot be
    // read as a time.
    EXPECT_THROW(GravarTicket(t, "[1]"), Exception);
    EXPECT_THROW(GravarTicket(t, R"({"issue":{"id":5,"created_on":"ontem"}})"), Exception);
}

TEST(TrackerOffline, SearchParameters) {
    TFiltroTickets f;
    f.codEmpresa = QStringLiteral("E1");
    f.login = QStringLiteral("ANA");
    f.texto = QStringLiteral("   ");
    f.inicial = QDate(2024, 1, 2);
    using Q = QList<QPair<QString, QString>>;
    // Project, company field and login field always come first; blank text and a start date with
    // no end add nothing, and with no situation the status is "*" so every status is searched.
    EXPECT_EQ(ParametrosPesquisa(f),
              (Q{{"project_id", "124"}, {"cf_4", "E1"}, {"cf_5", "ANA"}, {"status_id", "*"}}));
    // With ticket 42, text searched in the description and both dates: issue_id is added, the text
    // goes under "description" with "~ " before it and its blanks kept, the dates become
    // "><start|end" in ISO form, and "Pausada" maps to status 8.
    f.ticket = 42;
    f.texto = QStringLiteral(" A+B ");
    f.porDescricao = true;
    f.final = QDate(2024, 2, 3);
    f.situacao = QStringLiteral("Pausada");
    EXPECT_EQ(ParametrosPesquisa(f), (Q{{"project_id", "124"},
                                        {"cf_4", "E1"},
                                        {"cf_5", "ANA"},
                                        {"issue_id", "42"},
                                        {"description", "~ A+B "},
                                        {"created_on", "><2024-01-02|2024-02-03"},
                                        {"status_id", "8"}}));
}

// --- against the real tracker -------------------------------------------------

class Tracker : public TrackerTest {};

TEST_F(Tracker, CustomerIssueWithEveryMemberReadBack) {
    REQUIRE_TRACKER();
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    TListaAnexos anexos;
    const QString relatorio = arquivo(QStringLiteral("Relatório  de vendas.pdf"), "%PDF-1.4 conteudo");
    // The same path a second time is refused and adds no second entry.
    EXPECT_TRUE(anexos.Adicionar(relatorio));
    EXPECT_FALSE(anexos.Adicionar(relatorio));
    anexos.Adicionar(arquivo(QStringLiteral("nota.txt"), "texto simples"));
    // Both files are uploaded before the issue exists; IssueCliente then takes their tokens from
    // the list.
    anexos.EnviarAnexos(tracker);
    // The watcher is found by the requester's e-mail; in the tracker started for these tests that
    // user has id 20.
    const qint64 watcher = BuscarUsuarioRedmine(QStringLiteral("carla@sorvane.test"));
    EXPECT_EQ(watcher, 20);
    TTarefa t = TarefaCliente();
    t.titulo = QStringLiteral("Preço & prazo + desconto");
    const QString descricao =
        DescricaoCliente(QStringLiteral("Carla Dias"), {}, QStringLiteral("Não abre."), false);
    const TIssueCriada criada =
        tracker.CriarIssue(IssueCliente(t, descricao, watcher, anexos, codEmpresa, QStringLiteral("MARIA"),
                                        QStringLiteral("carla@sorvane.test")));
    EXPECT_EQ(criada.tracker, QStringLiteral("Ticket"));

    const QJsonObject i = issue(criada.id);
    EXPECT_EQ(i.value("project").toObject().value("id").toInt(), 124);
    EXPECT_EQ(i.value("status").toObject().value("id").toInt(), 1);
    EXPECT_EQ(i.value("priority").toObject().value("id").toInt(), 2);
    EXPECT_EQ(i.value("subject").toString(), t.titulo);
    EXPECT_EQ(i.value("description").toString(), descricao);
    EXPECT_EQ(i.value("watchers").toArray().at(0).toObject().value("id").toInt(), 20);
    EXPECT_EQ(campo(i, 4), codEmpresa);
    EXPECT_EQ(campo(i, 5), QStringLiteral("MARIA"));
    EXPECT_EQ(campo(i, 6), QStringLiteral("carla@sorvane.test"));
    EXPECT_EQ(campo(i, 7), QStringLiteral("ORU"));
    // The names are stored already cleaned as NomeAnexo cleans them, in the order they were added.
    EXPECT_EQ(nomesAnexos(i), (QStringList{"Relatoriodevendas.pdf", "nota.txt"}));
    const QJsonObject pdf = i.value("attachments").toArray().at(0).toObject();
    EXPECT_EQ(pdf.value("content_type").toString(), QStringLiteral("application/pdf"));

    // The download goes through the client with the key in a header.
    const QString baixado = pasta.filePath(QStringLiteral("baixado.pdf"));
    // Baixar writes the attachment's bytes to the given file path; the content is compared with
    // what was uploaded.
    tracker.Baixar(pdf.value("content_url").toString(), baixado);
    QFile f(baixado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 conteudo"));
    // An unreachable host is reported as an Exception, not as an empty file; only that some
    // message arrives is checked.
    EXPECT_NE(erroDe([&] { tracker.Baixar(QStringLiteral("http://example.invalid/x"), baixado); }),
              QStringLiteral("<no error>"));
}

TEST_F(Tracker, SecondSendUploadsOnlyWhatIsMissing) {
    REQUIRE_TRACKER();
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    TListaAnexos anexos;
    anexos.Adicionar(arquivo(QStringLiteral("a.txt"), "primeiro"));
    anexos.Adicionar(
        arquivo(QStringLiteral("grande.bin"), QByteArray(70 * 1024, 'x'))); // over the 64 KiB limit
    // The first file gets its token before the oversized one fails, and the failure stops the send
    // with an Exception.
    const QString erro = erroDe([&] { anexos.EnviarAnexos(tracker); });
    // The message parts are joined by "\r": the file's name, then the HTTP status line, then the
    // tracker's own text.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao gerar Token do arquivo grande.bin\rHTTP/1.1 422 ")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("65536"))) << "the tracker's own reason: " << erro.toStdString();
    // The token obtained before the failure is kept in the list.
    const QString tokenA = anexos.Anexos()[0].token;
    ASSERT_FALSE(tokenA.isEmpty());
    EXPECT_TRUE(anexos.Anexos()[1].token.isEmpty());

    // Removing index 1 drops the oversized file; the next send uploads only entries still without
    // a token.
    anexos.Remover(1);
    anexos.Adicionar(arquivo(QStringLiteral("b.txt"), "segundo"));
    anexos.EnviarAnexos(tracker);
    EXPECT_EQ(anexos.Anexos()[0].token, tokenA); // not sent again
    EXPECT_FALSE(anexos.Anexos()[1].token.isEmpty());
    // The issue gets both files, the one uploaded in the first send and the one from the second.
    const qint64 id = criarTicket(tracker, codEmpresa, QStringLiteral("dois envios"), anexos);
    EXPECT_EQ(nomesAnexos(issue(id)), (QStringList{"a.txt", "b.txt"}));
}

TEST_F(Tracker, RefusedIssueReportsTheTrackersText) {
    REQUIRE_TRACKER();
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    // An empty title is refused by the tracker; the message is the fixed text, the status line and
    // then the tracker's explanation, all joined by "\r".
    const QString erro = erroDe([&] { criarTicket(tracker, codEmpresa, QString()); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro na Requisição.\rHTTP/1.1 422 Unprocessable Entity\r")))
        << erro.toStdString();
    TTrackerClient semChave(url(), QStringLiteral("0000000000000000000000000000000000000000"));
    // The label passed to the request follows " - " in the message; a 401 carries nothing after
    // the status line.
    EXPECT_EQ(erroDe([&] { semChave.UsuarioAtual(QStringLiteral("Projetos")); }),
              QStringLiteral("Erro na Requisição - Projetos\rHTTP/1.1 401 Unauthorized"));
}

TEST_F(Tracker, LogInAndTheLists) {
    REQUIRE_TRACKER();
    // A wrong password and an unknown login give the same message, so the answer does not tell
    // which one was wrong.
    EXPECT_EQ(erroDe([] { TTrackerClient::Logar(QStringLiteral("ana"), QStringLiteral("errada")); }),
              QStringLiteral("Usuário e/ou Senha Inválidos.\rHTTP/1.1 401 Unauthorized"));
    EXPECT_EQ(erroDe([] { TTrackerClient::Logar(QStringLiteral("ninguem"), RedmineTeste::kSenha); }),
              QStringLiteral("Usuário e/ou Senha Inválidos.\rHTTP/1.1 401 Unauthorized"));
    const TUsuarioAtual ana = TTrackerClient::Logar(QStringLiteral("ana"), RedmineTeste::kSenha);
    EXPECT_EQ(ana.id, 17);
    // The logged-in user comes with the 40-character key that ComChave then uses.
    ASSERT_EQ(ana.apiKey.size(), 40);

    TTrackerClient tracker = TTrackerClient::ComChave(ana.apiKey);
    const TUsuarioAtual atual = tracker.UsuarioAtual(QStringLiteral("Projetos"));
    EXPECT_EQ(atual.id, 17);
    const QVector<TProjetoListado> projetos =
        ProjetosDoUsuario(tracker.Projetos(QStringLiteral("Projetos")), atual.projetos);
    QStringList nomes;
    for (const TProjetoListado& p : projetos)
        nomes << p.nome;
    EXPECT_EQ(nomes, (QStringList{"Calvora", "   Sistemas", "      Suporte Interno", "Comercial"}));
    QStringList membros;
    for (const TNomeId& m : tracker.Membros(83, QStringLiteral("Usuários do Projeto")))
        membros << m.nome;
    EXPECT_TRUE(membros.contains(QStringLiteral("Caio Reis"))); // filtering by the maker's list is the form's
    QStringList prioridades;
    for (const TNomeId& p : tracker.Prioridades(QStringLiteral("Prioridades")))
        prioridades << p.nome;
    EXPECT_EQ(prioridades, (QStringList{"Baixa", "Normal", "Alta", "Urgente"}));
}

TEST_F(Tracker, SearchReadsEveryPageAndEveryStatus) {
    REQUIRE_TRACKER();
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    QVector<qint64> criados;
    // Seven plain tickets and one whose title carries characters that have a meaning in URLs.
    for (int n = 1; n <= 7; ++n)
        criados << criarTicket(tracker, codEmpresa, QStringLiteral("Chamado %1").arg(n));
    const qint64 especial = criarTicket(tracker, codEmpresa, QStringLiteral("Preço A+B & C=D"));
    // Closed by the support team: a journal without notes.
    ASSERT_TRUE(
        enviar("PUT", QStringLiteral("/issues/%1.json").arg(criados[0]), R"({"issue":{"status_id":5}})")
            .Ok());

    // A page size of 3 makes the eight tickets come back over three pages, so the search must
    // follow every page.
    tracker.SetTamanhoPagina(3);
    TFiltroTickets filtro;
    filtro.codEmpresa = codEmpresa;
    filtro.login = QStringLiteral("MARIA");
    TListaTickets lista;
    lista.Pesquisar(tracker, filtro);
    // No situation is set, so the closed ticket is found along with the new ones.
    ASSERT_EQ(lista.Tickets().size(), 8);
    // The list is ordered by update time, oldest first.
    for (int i = 1; i < lista.Tickets().size(); ++i)
        EXPECT_LE(lista.Tickets()[i - 1].atualizacao, lista.Tickets()[i].atualizacao);
    EXPECT_EQ(lista.Tickets().last().id, criados[0]); // updated last
    EXPECT_TRUE(lista.Tickets().last().notas.isEmpty());
    EXPECT_EQ(lista.Tickets().last().status.id, 5);

    // Filtering on "Nova" leaves out the single closed ticket: 8 - 1 = 7.
    filtro.situacao = QStringLiteral("Nova");
    lista.Pesquisar(tracker, filtro);
    EXPECT_EQ(lista.Tickets().size(), 7);
    // Only the special ticket matches, which holds only if +, & and = reach the tracker unaltered.
    filtro.texto = QStringLiteral("A+B & C=D");
    lista.Pesquisar(tracker, filtro);
    ASSERT_EQ(lista.Tickets().size(), 1);
    EXPECT_EQ(lista.Tickets()[0].id, especial);
    // The login custom field filters too: another login finds none of the company's tickets.
    filtro.login = QStringLiteral("OUTRO");
    filtro.texto.clear();
    lista.Pesquisar(tracker, filtro);
    EXPECT_TRUE(lista.Tickets().isEmpty());
}

TEST_F(Tracker, NoteAndFileAddedAndReadBackRefusalsReported) {
    REQUIRE_TRACKER();
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    const qint64 id = criarTicket(tracker, codEmpresa, QStringLiteral("Com notas"));
    TFiltroTickets filtro;
    filtro.codEmpresa = codEmpresa;
    filtro.login = QStringLiteral("MARIA");
    TListaTickets lista;
    // A note is refused for a ticket that is not in the list yet, before any request is sent.
    EXPECT_EQ(erroDe([&] { lista.AdicionarNota(tracker, id, QStringLiteral("x")); }),
              QStringLiteral("Pesquise o Ticket antes de Adicionar as Notas."));
    lista.Pesquisar(tracker, filtro);
    // A note made only of blanks is refused.
    EXPECT_EQ(erroDe([&] { lista.AdicionarNota(tracker, id, QStringLiteral("  ")); }),
              QStringLiteral("Informe a Descrição da Nota."));
    lista.AdicionarNota(tracker, id, QStringLiteral("Segue o & detalhe + extra"));
    // After the note the ticket in the list already shows it; Indice gives its position in the
    // list.
    const TTicket& t = lista.Tickets()[lista.Indice(id)];
    ASSERT_EQ(t.notas.size(), 1);
    EXPECT_EQ(t.notas[0].texto, QStringLiteral("Segue o & detalhe + extra"));

    const QString planilha = arquivo(QStringLiteral("Planilha de custos.csv"), "a;b\n1;2\n");
    // AdicionarArquivo uploads the file and attaches it to the issue; the list entry then lists it
    // under its cleaned name.
    lista.AdicionarArquivo(tracker, id, planilha);
    ASSERT_EQ(lista.Tickets()[lista.Indice(id)].anexos.size(), 1);
    EXPECT_EQ(lista.Tickets()[lista.Indice(id)].anexos[0].nome, QStringLiteral("Planilhadecustos.csv"));
    EXPECT_EQ(issue(id).value("attachments").toArray().at(0).toObject().value("content_type").toString(),
              QStringLiteral("text/csv"));
    // A second file whose cleaned name is already attached is refused with its own message.
    EXPECT_EQ(erroDe([&] { lista.AdicionarArquivo(tracker, id, planilha); }),
              QStringLiteral("Já existe um Anexo com esse Nome de Arquivo."));

    // Deleted meanwhile: the note is refused and that is said.
    ASSERT_TRUE(enviar("DELETE", QStringLiteral("/issues/%1.json").arg(id)).Ok());
    // Once the issue is gone the tracker answers 404, and the message is just the fixed text and
    // the status line.
    EXPECT_EQ(erroDe([&] { lista.AdicionarNota(tracker, id, QStringLiteral("tarde demais")); }),
              QStringLiteral("Erro na Requisição.\rHTTP/1.1 404 Not Found"));
}

TEST_F(Tracker, RequesterRecordEmailRoundTripAndRegistration) {
    REQUIRE_TRACKER();
    const QString login = QStringLiteral("O'BRIEN");
    // The login holds an apostrophe, doubled in this SQL, so reading and writing the requester
    // must handle the quote.
    TOneShotQuery(&db->access.connection(),
                  QStringLiteral("insert into USUARIOS (NOME_US) values ('O''BRIEN')"))
        .ExecSQL();
    // A user with no requester data reads back an empty name.
    EXPECT_TRUE(LerSolicitante(login).nome.isEmpty());
    // Writing returns true when something changed and false when the same values are written
    // again.
    EXPECT_TRUE(
        GravarSolicitante(login, {QStringLiteral("Pedro Alves"), QStringLiteral("pedro+loja@alves.test")}));
    EXPECT_FALSE(
        GravarSolicitante(login, {QStringLiteral("Pedro Alves"), QStringLiteral("pedro+loja@alves.test")}));
    EXPECT_EQ(LerSolicitante(login).email, QStringLiteral("pedro+loja@alves.test"));

    const TRespostaEmail pedido =
        SolicitarCodigoEmail(QStringLiteral("pedro+loja@alves.test"), QStringLiteral("Pedro Alves"));
    EXPECT_TRUE(pedido.sucesso) << pedido.mensagem.toStdString();
    EXPECT_FALSE(
        ValidarCodigoEmail(QStringLiteral("pedro+loja@alves.test"), QStringLiteral("000000")).sucesso);
    EXPECT_TRUE(
        ValidarCodigoEmail(QStringLiteral("pedro+loja@alves.test"), QStringLiteral("483920")).sucesso);

    // An e-mail the tracker does not know gives 0, which the ticket form treats as no watcher.
    EXPECT_EQ(BuscarUsuarioRedmine(QStringLiteral("pedro+loja@alves.test")), 0);
    CadastrarUsuarioRedmine(QStringLiteral("Pedro"), QStringLiteral("Alves"),
                            QStringLiteral("pedro+loja@alves.test"));
    // The new user's id is only checked to be above 1000.
    EXPECT_GT(BuscarUsuarioRedmine(QStringLiteral("pedro+loja@alves.test")), 1000);
    // Two users match "carla": no watcher.
    EXPECT_EQ(BuscarUsuarioRedmine(QStringLiteral("carla")), 0);
    // An empty search term also gives 0.
    EXPECT_EQ(BuscarUsuarioRedmine(QString()), 0);
}
