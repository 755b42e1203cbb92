// sorvane-tool ticket create, list and note as processes against the real
// tracker, with the requester in the access database.
#include "TrackerFixture.h"
#include "tests/fixtures/ProgramRun.h"

namespace {

// Registering the environment at static initialisation makes it run before these tests; gtest owns
// the object.
const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new RedmineTeste::Ambiente);

// Runs the built tool with the given arguments; the result carries the exit code, the JSON lines
// printed and the error text.
TProgramRun tool(const QStringList& arguments) {
    return RunProgram(QStringLiteral(SORVANE_TOOL_PATH), {}, arguments);
}

// An installation on its own databases, which the test leaves closed while
// the tool runs.
class TrackerTool : public ::testing::Test {
protected:
    // Created in SetUp once the user list file exists, since it is started with that file.
    std::unique_ptr<MakerApiPeer> api;
    QTemporaryDir pasta;
    ErpDatabase erp;
    TempDatabase access{AccessScript(), QStringLiteral("access")};
    std::unique_ptr<SistemaHome> home;

    // Either peer that cannot start skips the test instead of failing it.
    void SetUp() override {
        TestPeer& redmine = RedmineTeste::Servidor();
        if (!redmine.available())
            GTEST_SKIP() << "the tracker cannot start: " << redmine.reason().toStdString();
        const QString usuarios = pasta.filePath(QStringLiteral("usuarios.json"));
        QFile f(usuarios);
        f.open(QIODevice::WriteOnly);
        f.write(RedmineTeste::UsuariosDoFabricante().toUtf8());
        f.close();
        api = std::make_unique<MakerApiPeer>(QStringList{QStringLiteral("--users"), usuarios});
        if (!api->available())
            GTEST_SKIP() << api->reason().toStdString();
        home = std::make_unique<SistemaHome>(
            QStringLiteral(
                "[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n[Paths]\nDB=%1\nACESSO=%2\nUSER=%2\n"
                "[CodigoDaEmpresa]\nCodEmpresa=FERRAMENTA\n")
                .arg(erp.path(), access.path()) +
            api->Servicos() + QStringLiteral("Tracker=%1\n").arg(redmine.url()));
        home->write(QStringLiteral("Segredos.ini"),
                    MakerApiPeer::Segredos() +
                        QStringLiteral("[Tracker]\nChaveApi=%1\n").arg(RedmineTeste::kChave));
        // One requester with full name and e-mail, and one login with neither, for the refusals at
        // the end.
        TOneShotQuery(
            &access.connection(),
            QStringLiteral("insert into USUARIOS (NOME_US, NOME_COMPLETO_US, EMAIL_US) values ('CARLA', "
                           "'Carla Dias', 'carla@sorvane.test')"))
            .ExecSQL();
        TOneShotQuery(&access.connection(),
                      QStringLiteral("insert into USUARIOS (NOME_US) values ('SEMNOME')"))
            .ExecSQL();
        // Closing both connections releases the databases before any tool process opens them.
        access.connection().Close();
        erp.connection().Close();
    }
};

} // namespace

TEST_F(TrackerTool, CreateListAndNote) {
    const QString anexo = pasta.filePath(QStringLiteral("Relatório final.txt"));
    QFile f(anexo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("conteudo");
    f.close();

    // Creating with an attachment prints one JSON line: the new id, the watcher found by the
    // requester's e-mail, and the message.
    const TProgramRun criado = tool({"ticket", "create", "--subject", "Pedido não fecha", "--description",
                                     "Ao fechar o pedido & gravar", "--attach", anexo, "--usuario", "CARLA"});
    ASSERT_EQ(criado.exitCode, 0) << criado.errors.toStdString();
    ASSERT_EQ(criado.lines.size(), 1);
    const qint64 id = criado.lines[0].value("id").toVariant().toLongLong();
    EXPECT_EQ(criado.lines[0].value("watcher").toInt(), 20);
    EXPECT_EQ(criado.lines[0].value("message").toString(),
              QStringLiteral("Ticket #%1 criado com Sucesso.").arg(id));

    // The note command reports how many notes the ticket has after adding this one.
    const TProgramRun nota =
        tool({"ticket", "note", QString::number(id), "Mais um detalhe", "--usuario", "CARLA"});
    ASSERT_EQ(nota.exitCode, 0) << nota.errors.toStdString();
    EXPECT_EQ(nota.lines[0].value("notes").toInt(), 1);

    // The noted ticket was updated last, so it is the last line of the list.
    const TProgramRun lista = tool({"ticket", "list", "--status", "Nova", "--usuario", "CARLA"});
    ASSERT_EQ(lista.exitCode, 0) << lista.errors.toStdString();
    ASSERT_FALSE(lista.lines.isEmpty());
    const QJsonObject ultimo = lista.lines.last();
    EXPECT_EQ(ultimo.value("id").toVariant().toLongLong(), id);
    EXPECT_EQ(ultimo.value("attachments").toArray().at(0).toString(), QStringLiteral("Relatoriofinal.txt"));

    // Another user of the company does not reach that ticket.
    const TProgramRun alheia = tool({"ticket", "note", QString::number(id), "x", "--usuario", "SEMNOME"});
    // A refused command exits with 1 and the reason goes to the error text.
    EXPECT_EQ(alheia.exitCode, 1);
    EXPECT_TRUE(alheia.errors.contains(QStringLiteral("Pesquise o Ticket antes de Adicionar as Notas.")))
        << alheia.errors.toStdString();
    const TProgramRun semSolicitante =
        tool({"ticket", "create", "--subject", "S", "--description", "D", "--usuario", "SEMNOME"});
    EXPECT_EQ(semSolicitante.exitCode, 1);
    EXPECT_TRUE(semSolicitante.errors.contains(QStringLiteral("Informe o Nome do Solicitante")));
    // An unknown status exits with 2, apart from the refusals' 1.
    EXPECT_EQ(tool({"ticket", "list", "--status", "Qualquer"}).exitCode, 2);
}
