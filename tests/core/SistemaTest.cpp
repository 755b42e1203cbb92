/*
 * Tests how the system context starts. It covers how each Parametros.ini setting is read and
 * defaulted, how a failed start leaves no context, and how the database password comes from
 * Segredos.ini after its permissions are checked. It also covers how MONO: paths resolve, how each
 * database kind's driver is configured, and how data modules are created and connected. The last
 * tests start through a fake access server that lists companies and their databases, with an exit
 * handler that records the code instead of ending the process. Every test takes its own
 * SistemaHome, so GetSistema builds a new context from that folder.
 */
#include "core/Sistema.h"

#include "core/Dialogs.h"
#include "core/ErpDataModules.h"
#include "core/Exceptions.h"
#include "db/SQLQuery.h"
#include "db/SQLStoredProc.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The smallest settings that let a context start. Tests append their own keys or sections to it.
const QString kDevart = QStringLiteral("[Banco]\nBanco=DevartFireBird\n");

// Path of one connection's database in the current context. The context is built from the folder's
// settings if none exists yet.
QString path(TSistema::Connection c) {
    return GetSistema().DatabasePath(c);
}

} // namespace

TEST(SistemaCreation, ReadsEverySettingByItsKind) {
    SistemaHome home(QStringLiteral("[Banco]\nBanco=DevartFireBird\n"
                                    "[TamanhoGrade]\nTamanho=abc\n"
                                    "[AtualizaProducao]\nTipodeAtualizacao= 7 \n"
                                    "[Diferenca]\nMaxima=1,5\n"
                                    "[NotaEntrada]\nDiferenca=x\n"
                                    "[AvisoDeb]\nQuitarDups=s\n"
                                    "[GERAL]\nEXIBE_FOTO=S\n"
                                    "[MPCorOuCor]\nRelBarras=257\n"
                                    "[Intervalo Dias Dup]\nDias=INTERRO\nDiasDeAte=12\n"
                                    "[OBS]\nLinhas=3\n"
                                    "[cabecpad]\nTITULOREL =  Calçados Passo Firme  \n"
                                    "[CodigoDaEmpresa]\nCodEmpresa=PASSOFIRME\n"
                                    "[TiposNSai]\n01=Venda\n02 = Remessa, conserto\n"));
    // All settings are read when the context is created. The expected values below show each
    // getter's default when a key is missing or its value cannot be converted.
    const TSistemaSettings& s = GetSistema().Settings();
    struct Case {
        const char* section;
        const char* key;
        QVariant expected;
    };
    // Worked number for RelBarras: 257 is 256 + 1, so keeping its low eight bits leaves 1.
    const Case integers[] = {
        {"TamanhoGrade", "Tamanho", 25},              // not an integer: the default
        {"AtualizaProducao", "TipodeAtualizacao", 7}, // blanks around go
        {"QtdeMPFprod", "Nlinhas", 30},               // missing: the default
        {"MPCorOuCor", "RelBarras", 1},               // kept in 8 bits
        {"MPCorOuCor", "EtiqIndiv", 1},
        {"Intervalo Dias Dup", "Dias", 0}, // INTERRO leaves 0
        {"Intervalo Dias Dup", "DiasDeAte", 12},
        {"OBS", "Linhas", 3},
        {"OBS", "CaracteresLinha", 0},
        {"PROD_ESTOQUE", "FILIAL", 100},
    };
    for (const Case& c : integers)
        EXPECT_EQ(s.Integer(QLatin1String(c.section), QLatin1String(c.key)), c.expected.toInt()) << c.key;
    // Section and key names match regardless of case, and blanks around a key or value are
    // dropped. [cabecpad] with "TITULOREL =" is therefore found as CabecPad/TituloRel, with the
    // value trimmed.
    const Case texts[] = {
        {"CabecPad", "TituloRel", QStringLiteral("Calçados Passo Firme")},
        {"CodigoDaEmpresa", "CodEmpresa", QStringLiteral("PASSOFIRME")},
        {"Paths", "DB_FABRICA", QStringLiteral("PATHERROR")},
        {"Paths", "DBCons", QStringLiteral("PATHCONSERROR")},
        {"MovtoLancto", "ForCli", QStringLiteral("ERRO")},
        {"Lancamento", "AddRec", QStringLiteral("ADDERRO")},
        {"DirRelato", "Pasta", QStringLiteral("C:\\Temp")},
        {"AvisoDeb", "Situacao", QStringLiteral("00")},
        {"Banco", "VersaoFirebird", QStringLiteral("2.5")},
    };
    for (const Case& c : texts)
        EXPECT_EQ(s.Text(QLatin1String(c.section), QLatin1String(c.key)), c.expected.toString()) << c.key;
    // A decimal comma is accepted, so 1,5 reads as 1.5, while the unreadable x reads as 0.
    EXPECT_DOUBLE_EQ(s.Number(QStringLiteral("Diferenca"), QStringLiteral("Maxima")), 1.5);
    EXPECT_DOUBLE_EQ(s.Number(QStringLiteral("NotaEntrada"), QStringLiteral("Diferenca")), 0);
    EXPECT_FALSE(s.Flag(QStringLiteral("AvisoDeb"), QStringLiteral("QuitarDups")))
        << "on only when exactly S";
    EXPECT_TRUE(s.Flag(QStringLiteral("GERAL"), QStringLiteral("EXIBE_FOTO")));
    EXPECT_TRUE(s.Flag(QStringLiteral("PEDVENDA"), QStringLiteral("NUM_AUTOMATICO"))) << "default S";
    // Section returns the section's lines in file order as key=value, with the blanks around the
    // equals sign removed. A missing section gives an empty list.
    EXPECT_EQ(s.Section(QStringLiteral("TiposNSai")),
              (QStringList{QStringLiteral("01=Venda"), QStringLiteral("02=Remessa, conserto")}));
    EXPECT_TRUE(s.Section(QStringLiteral("BloqueioCliente")).isEmpty());
    EXPECT_EQ(GetSistema().CodEmpresa(), QStringLiteral("PASSOFIRME"));
    EXPECT_EQ(GetSistema().TituloRel(), QStringLiteral("Calçados Passo Firme"));
}

TEST(SistemaCreation, FailsWithoutLeavingAContextAndTriesAgain) {
    struct Case {
        QString ini; // null: no Parametros.ini at all
        bool convertError;
    };
    // With no file, or with an ini lacking a Banco entry, creation fails with ESistemaError. An
    // unconvertible OBS or Intervalo Dias Dup value fails with EConvertError instead: abc, an
    // empty value, 12x, and lowercase interro, which unlike INTERRO is not accepted.
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("[Paths]\nDB=x.fdb\n"), false},
        {kDevart + QStringLiteral("[OBS]\nLinhas=abc\n"), true},
        {kDevart + QStringLiteral("[OBS]\nCaracteresLinha=\n"), true},
        {kDevart + QStringLiteral("[Intervalo Dias Dup]\nDias=12x\n"), true},
        {kDevart + QStringLiteral("[Intervalo Dias Dup]\nDiasDeAte=interro\n"), true},
    };
    for (const Case& c : cases) {
        SistemaHome home(c.ini);
        try {
            GetSistema();
            ADD_FAILURE() << "created with " << c.ini.toStdString();
        } catch (const ESistemaError& e) {
            EXPECT_FALSE(c.convertError) << c.ini.toStdString();
            EXPECT_EQ(e.message(), QStringLiteral("Banco de dados não configurado no arquivo INI"));
        } catch (const EConvertError&) {
            EXPECT_TRUE(c.convertError) << c.ini.toStdString();
        }
        // Because the failed creation left no context, the next GetSistema reads this rewritten
        // file and succeeds.
        home.write(QStringLiteral("Parametros.ini"), kDevart);
        EXPECT_EQ(GetSistema().Banco(), QStringLiteral("DevartFireBird"))
            << "the next request reads the file again";
    }
}

TEST(SistemaCreation, TakesTheDatabasePasswordFromTheSecretsFile) {
    QString secrets = QStringLiteral("[SenhasBanco]\n");
    for (int i = 1; i <= 8; ++i)
        secrets += QStringLiteral("%1=senha%1\n").arg(i);
    struct Case {
        QString chave; // null: no CHAVE key
        QString expected;
    };
    // CHAVE picks the key in [SenhasBanco]. Missing means 1, and 1 to 8 pick their own password. 9
    // and 0 match no key and give an empty password, and so does 01, which is not taken as 1.
    const Case cases[] = {
        {QString(), QStringLiteral("senha1")},
        {QStringLiteral("1"), QStringLiteral("senha1")},
        {QStringLiteral("8"), QStringLiteral("senha8")},
        {QStringLiteral("9"), QString()},
        {QStringLiteral("0"), QString()},
        {QStringLiteral("01"), QString()},
    };
    for (const Case& c : cases) {
        // CHAVE follows kDevart, so it lands in the [Banco] section.
        SistemaHome home(kDevart + (c.chave.isNull() ? QString() : QStringLiteral("CHAVE=") + c.chave));
        home.write(QStringLiteral("Segredos.ini"), secrets);
        EXPECT_EQ(GetSistema().DatabasePassword(), c.expected) << c.chave.toStdString();
    }
    SistemaHome withoutSecrets(kDevart);
    EXPECT_EQ(GetSistema().DatabasePassword(), QString()) << "a missing secrets file is an empty password";
}

// The secrets file: one that others may read is used, with a warning once
// per file; one that is there but cannot be read or parsed stops the start
// with its path, where it used to read as no password.
constexpr QFileDevice::Permissions kOpenFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
// Closed to others and open to the group, including group write. A group-readable secrets file in
// such a folder is not warned about, but one readable by others still is.
constexpr QFileDevice::Permissions kGroupFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::WriteGroup | QFileDevice::ExeGroup;

TEST(SistemaCreation, TheSecretsFileIsCheckedBeforeItIsUsed) {
    struct Case {
        const char* name;
        std::function<void(const QString& file)> make;
        bool warned;
        QString error; // empty: the password is read
        // The installation folder: open to everyone, as a build folder is
        // usually, or closed to all but its group, as the installed station's.
        QFileDevice::Permissions folder = kOpenFolder;
    };
    const QByteArray secrets("; senhas\n[SenhasBanco]\n1=senha1\n");
    // Writes and closes the file first, then sets the permissions each case needs on the finished
    // file.
    const auto write = [&](const QString& file, const QByteArray& bytes,
                           QFileDevice::Permissions permissions) {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        out.setPermissions(permissions);
    };
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Prefix of every read failure, with %1 filled with the file's path at the check. Cases whose
    // reason is fixed append it; the dangling link case checks only the prefix.
    const QString unreadable = QStringLiteral("Não foi possível ler o arquivo de segredos %1: ");
    const Case cases[] = {
        {"for its owner only", [&](const QString& f) { write(f, secrets, owner); }, false, {}},
        {"readable by the group",
         [&](const QString& f) { write(f, secrets, owner | QFileDevice::ReadGroup); },
         true,
         {}},
        {"readable by others",
         [&](const QString& f) { write(f, secrets, owner | QFileDevice::ReadOther); },
         true,
         {}},
        {"readable by the group of a folder closed to others",
         [&](const QString& f) { write(f, secrets, owner | QFileDevice::ReadGroup); },
         false,
         {},
         kGroupFolder},
        {"readable by others in a folder closed to them",
         [&](const QString& f) { write(f, secrets, owner | QFileDevice::ReadOther); },
         true,
         {},
         kGroupFolder},
        {"a folder", [](const QString& f) { QDir().mkpath(f); }, false,
         unreadable + QStringLiteral("é uma pasta.")},
        {"a link to nothing", [](const QString& f) { QFile::link(f + QStringLiteral(".nada"), f); }, false,
         unreadable},
        {"damaged",
         [&](const QString& f) {
             // Eight bytes that form neither a section nor a key line. The explicit length keeps
             // the embedded zero bytes, which a plain C string would cut off.
             write(f,
                   QByteArray("\x7f"
                              "ELF\x02\x01\0\0",
                              8),
                   owner);
         },
         false, unreadable + QStringLiteral("a linha 1 não é uma seção nem uma chave.")},
        {"a line that is no entry", [&](const QString& f) { write(f, secrets + "senha\n", owner); }, false,
         unreadable + QStringLiteral("a linha 4 não é uma seção nem uma chave.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SistemaHome home(kDevart + QStringLiteral("CHAVE=1\n"));
        const QString file = home.filePath(QStringLiteral("Segredos.ini"));
        // The file's folder is the installation folder itself. Its permissions are set before the
        // file is made, because whether a warning appears depends on both.
        QFile::setPermissions(QFileInfo(file).absolutePath(), c.folder);
        c.make(file);
        // Boxes shown during start-up are recorded here and counted afterwards rather than
        // scripted in advance.
        TScriptedDialogs dialogs(TScriptedDialogs::Mode::Lenient);
        try {
            EXPECT_EQ(GetSistema().DatabasePassword(), QStringLiteral("senha1"));
            EXPECT_TRUE(c.error.isEmpty());
        } catch (const ESistemaError& e) {
            EXPECT_FALSE(c.error.isEmpty()) << e.what();
            // startsWith allows any reason after the prefix, as the dangling link case needs.
            EXPECT_TRUE(e.message().startsWith(c.error.arg(file))) << e.what();
        }
        const QString warning = QStringLiteral("O arquivo de segredos %1 pode ser lido por outros usuários. "
                                               "Deixe-o legível só para o dono: chmod 600 %1")
                                    .arg(file);
        EXPECT_EQ(dialogs.Shown().size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(dialogs.Shown()[0].text, warning);
            // A new context built from the same file must not warn again, so the warned file is
            // remembered across Reset.
            TSistema::Reset();
            GetSistema();
            EXPECT_EQ(dialogs.Shown().size(), 1) << "once per file";
        }
    }
}

TEST(SistemaCreation, MonoPathsResolveInTheApplicationFolderForFourDatabases) {
    SistemaHome home(kDevart +
                     QStringLiteral("[Paths]\nDB=mono:x.fdb\nDB_CATALOGO=MONO:CAT.FDB\nDBCEP=MONO:cep.fdb\n"
                                    "DB_XML=MONO:xml.fdb\nDB_FABRICA=MONO:x.fdb\nDBCons=MONO:x.fdb\n"));
    const QDir folder(home.path());
    // The MONO: prefix, in any case, becomes the installation folder's bdados subfolder for DB,
    // DB_CATALOGO, DBCEP and DB_XML. DB_FABRICA and DBCons keep the text as written.
    EXPECT_EQ(path(TSistema::Main), folder.filePath(QStringLiteral("bdados/x.fdb")));
    EXPECT_EQ(path(TSistema::Catalogo), folder.filePath(QStringLiteral("bdados/CAT.FDB")));
    EXPECT_EQ(path(TSistema::Cep), folder.filePath(QStringLiteral("bdados/cep.fdb")));
    EXPECT_EQ(path(TSistema::Xml), folder.filePath(QStringLiteral("bdados/xml.fdb")));
    EXPECT_EQ(path(TSistema::Fabrica), QStringLiteral("MONO:x.fdb"));
    EXPECT_EQ(path(TSistema::Cons), QStringLiteral("MONO:x.fdb"));
}

namespace {

// The settings a configured TSQLConnection should hold. With every field empty it stands for a
// connection left unconfigured, as kUnconfigured is.
struct Expected {
    QString connectionName, driverName, getDriverFunc, libraryName, vendorLib;
    QStringList params;
};

// Expected set-up for the older driver kinds. The library is chosen by the exact driver text:
// firebird gets one library and any other text gets the other. The params list is fixed apart from
// the database path, the driver line and the password.
Expected interBase(const char* name, const char* driver, const char* vendor, const char* driverLine,
                   const QString& path, const QString& password = {}) {
    return {QLatin1String(name),
            QLatin1String(driver),
            QStringLiteral("getSQLDriverINTERBASE"),
            QLatin1String(driver) == QLatin1String("firebird") ? QStringLiteral("dbexpuibfire15.dll")
                                                               : QStringLiteral("dbexpint.dll"),
            QLatin1String(vendor),
            {QStringLiteral("BlobSize=-1"), QStringLiteral("CommitRetain= False"),
             QStringLiteral("Database=") + path, QLatin1String(driverLine), QStringLiteral("LocaleCode=0000"),
             QStringLiteral("Password=") + password, QStringLiteral("RoleName=RoleName"),
             QStringLiteral("SQLDialect=3"), QStringLiteral("Interbase TransIsolation=ReadCommited"),
             QStringLiteral("User_Name=sysdba"), QStringLiteral("WaitOnLocks=True")}};
}

// Expected set-up for the newer driver. firebird3 chooses the Firebird 3 connection name, entry
// function and libraries, and otherwise the InterBase ones are used. The params are the same in
// both cases.
Expected devart(bool firebird3, const QString& path, const QString& password = {}) {
    Expected e = firebird3
                     ? Expected{QStringLiteral("DevartFirebird"),       QStringLiteral("DevartFirebird"),
                                QStringLiteral("getSQLDriverFirebird"), QStringLiteral("dbexpida_V5.dll"),
                                QStringLiteral("fbclient_V3.dll"),      {}}
                     : Expected{QStringLiteral("Devart InterBase"),      QStringLiteral("DevartInterBase"),
                                QStringLiteral("getSQLDriverInterBase"), QStringLiteral("dbexpida.dll"),
                                QStringLiteral("fbclient.dll"),          {}};
    e.params = QStringList{QStringLiteral("DriverName=DevartInterBase"),
                           QStringLiteral("Database=") + path,
                           QStringLiteral("User_Name=SYSDBA"),
                           QStringLiteral("Password=") + password,
                           QStringLiteral("SQLDialect=3"),
                           QStringLiteral("BlobSize=-1"),
                           QStringLiteral("LocaleCode=0000"),
                           QStringLiteral("DevartInterBase TransIsolation=ReadCommited"),
                           QStringLiteral("WaitOnLocks=True"),
                           QStringLiteral("OptimizedNumerics=False"),
                           QStringLiteral("CharLength=0"),
                           QStringLiteral("EnableBCD=True"),
                           QStringLiteral("LongStrings=True"),
                           QStringLiteral("UseQuoteChar=False"),
                           QStringLiteral("FetchAll=False")};
    return e;
}

const Expected kUnconfigured = {};

// Compares one connection with its expectation. It also checks that configuring neither turns on
// the login prompt nor opens the connection.
void expectSetup(const TSQLConnection& c, const Expected& e, const char* label) {
    EXPECT_EQ(c.ConnectionName(), e.connectionName) << label;
    EXPECT_EQ(c.DriverName(), e.driverName) << label;
    EXPECT_EQ(c.GetDriverFunc(), e.getDriverFunc) << label;
    EXPECT_EQ(c.LibraryName(), e.libraryName) << label;
    EXPECT_EQ(c.VendorLib(), e.vendorLib) << label;
    EXPECT_EQ(c.Params(), e.params) << label;
    EXPECT_FALSE(c.LoginPrompt()) << label;
    EXPECT_FALSE(c.Connected()) << label << ": nothing is opened while configuring";
}

// Warning expected when an older driver kind is configured. The \r breaks the line inside the box.
const QString kOutdated =
    QStringLiteral("A versão da biblioteca de acesso ao banco de dados está desatualizada.\r"
                   "Solicite ao suporte a atualização de seu sistema para versão DEVART.");

// Absolute paths for the six databases and CHAVE=2 in [Banco]. The Banco line each case appends
// follows CHAVE, so it lands in [Banco] too.
const QString kPathsIni = QStringLiteral("[Paths]\nDB=/d/main.fdb\nDBCons=/d/cons.fdb\nDBCEP=/d/cep.fdb\n"
                                         "DB_FABRICA=/d/fab.fdb\nDB_CATALOGO=/d/cat.fdb\nDB_XML=/d/xml.fdb\n"
                                         "[Banco]\nCHAVE=2\n");

} // namespace

TEST(SistemaConnections, EachDatabaseKindGetsItsDriverSetUp) {
    const QString secrets = QStringLiteral("[SenhasBanco]\n2=segredo2\n");
    const QString pw = QStringLiteral("segredo2");
    struct Case {
        QString banco;
        QString versao;
        bool warning;
        Expected main, cons, cep, fabrica, catalogo, xml;
    };
    // InterBase and FireBird get the older driver and the outdated warning, and DB_XML is left
    // unconfigured. FireBird also leaves DB_FABRICA, while InterBase sends it to IBRemoto with
    // another client library. Lowercase firebird and Oracle configure nothing. devartfirebird is
    // configured, but VersaoFirebird 3.0 does not count as 3, so it gets the InterBase variant.
    // DevartFireBird3 with 3 gets Firebird 3.
    const Case cases[] = {
        {QStringLiteral("InterBase"), QString(), true,
         interBase("IBLocal", "interbase", "GDS32.dll", "DriverName=interbase", QStringLiteral("/d/main.fdb"),
                   pw),
         interBase("IBLocal", "Interbase", "gds32.dll", "DriverName=Interbase", QStringLiteral("/d/cons.fdb"),
                   pw),
         interBase("IBLocal", "interbase", "GDS32.dll", "DriverName=interbase", QStringLiteral("/d/cep.fdb"),
                   pw),
         interBase("IBRemoto", "interbase", "firebirdclient.dll", "DriverName=interbase",
                   QStringLiteral("/d/fab.fdb"), pw),
         interBase("IBLocal", "interbase", "GDS32.dll", "DriverName=interbase", QStringLiteral("/d/cat.fdb"),
                   pw),
         kUnconfigured},
        {QStringLiteral("FireBird"), QString(), true,
         interBase("FBLocal", "firebird", "fbclient.dll", "DriverName=interbase",
                   QStringLiteral("/d/main.fdb"), pw),
         interBase("FBLocal", "firebird", "fbclient.dll", "DriverName=Interbase",
                   QStringLiteral("/d/cons.fdb"), pw),
         interBase("FBLocal", "firebird", "fbclient.dll", "DriverName=interbase",
                   QStringLiteral("/d/cep.fdb"), pw),
         kUnconfigured,
         interBase("FBLocal", "firebird", "fbclient.dll", "DriverName=interbase",
                   QStringLiteral("/d/cat.fdb"), pw),
         kUnconfigured},
        {QStringLiteral("firebird"), QString(), false, kUnconfigured, kUnconfigured, kUnconfigured,
         kUnconfigured, kUnconfigured, kUnconfigured},
        {QStringLiteral("Oracle"), QString(), false, kUnconfigured, kUnconfigured, kUnconfigured,
         kUnconfigured, kUnconfigured, kUnconfigured},
        {QStringLiteral("devartfirebird"), QStringLiteral("3.0"), false,
         devart(false, QStringLiteral("/d/main.fdb"), pw), devart(false, QStringLiteral("/d/cons.fdb"), pw),
         devart(false, QStringLiteral("/d/cep.fdb"), pw), devart(false, QStringLiteral("/d/fab.fdb"), pw),
         devart(false, QStringLiteral("/d/cat.fdb"), pw), devart(false, QStringLiteral("/d/xml.fdb"), pw)},
        {QStringLiteral("DevartFireBird3"), QStringLiteral("3"), false,
         devart(true, QStringLiteral("/d/main.fdb"), pw), devart(true, QStringLiteral("/d/cons.fdb"), pw),
         devart(true, QStringLiteral("/d/cep.fdb"), pw), devart(true, QStringLiteral("/d/fab.fdb"), pw),
         devart(true, QStringLiteral("/d/cat.fdb"), pw), devart(true, QStringLiteral("/d/xml.fdb"), pw)},
    };
    // Each case starts its own context with a secrets file holding key 2, so every configured
    // connection carries segredo2 as its password.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banco.toStdString());
        SistemaHome home(kPathsIni + QStringLiteral("Banco=") + c.banco +
                         (c.versao.isNull() ? QString() : QStringLiteral("\nVersaoFirebird=") + c.versao));
        home.write(QStringLiteral("Segredos.ini"), secrets);
        TScriptedDialogs dialogs;
        if (c.warning)
            dialogs.ExpectMessage(QStringLiteral("Aviso"), kOutdated);
        TSistema& s = GetSistema();
        s.CreateConnections();
        s.ConfigureConnections();
        // Nothing scripted remains pending, and the shown count rules out any box beyond the one
        // expected warning.
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.Shown().size(), c.warning ? 1 : 0) << "the warning comes once";
        if (c.warning) {
            EXPECT_EQ(dialogs.Shown().first().icon, TMsgIcon::Warning);
        }
        expectSetup(*s.SQLConnection(TSistema::Main), c.main, "main");
        expectSetup(*s.SQLConnection(TSistema::Cons), c.cons, "DBCons");
        expectSetup(*s.SQLConnection(TSistema::Cep), c.cep, "DBCEP");
        expectSetup(*s.SQLConnection(TSistema::Fabrica), c.fabrica, "DB_FABRICA");
        expectSetup(*s.SQLConnection(TSistema::Catalogo), c.catalogo, "DB_CATALOGO");
        expectSetup(*s.SQLConnection(TSistema::Xml), c.xml, "DB_XML");
    }
}

// This opens the fixture's real database through the configured main connection. Its engine
// version string starts with 3.
TEST(SistemaConnections, ConfiguredMainConnectionReachesTheDatabase) {
    SistemaOnDatabase s;
    EXPECT_EQ(GetSistema().EngineVersion().left(2), QStringLiteral("3."));
}

// Settings alone make a context, but no connection exists until CreateConnections, so reading the
// server clock throws.
TEST(SistemaConnections, ServicesNeedTheConnectionsCreatedFirst) {
    SistemaHome home(kDevart);
    EXPECT_THROW(GetSistema().ServerDateTime(), ESistemaError);
}

TEST(SistemaDataModules, AreCreatedInOrderConnectedAndRecreated) {
    SistemaOnDatabase db;
    TSistema& s = GetSistema();
    QStringList names;
    for (QObject* m : s.DataModules())
        names << m->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("dmIBCadastros"), QStringLiteral("dmIBTipos"),
                                  QStringLiteral("dmIBProducao"), QStringLiteral("dmIBFinanceiro"),
                                  QStringLiteral("dmIbAcesso"), QStringLiteral("dmIBTProd"),
                                  QStringLiteral("dmIBFatur")}));
    // A QPointer turns null when the object it watches is deleted. That shows CreateDataModules
    // frees the old set before building seven new modules.
    QPointer<QObject> before = s.DataModules().first();
    s.CreateDataModules();
    EXPECT_TRUE(before.isNull()) << "the earlier modules are freed";
    EXPECT_EQ(s.DataModules().size(), 7);
}

TEST(SistemaDataModules, ConnectFormReachesEveryDataComponentAtAnyDepth) {
    SistemaOnDatabase db;
    TSistema& s = GetSistema();
    QObject form;
    // Data components sit at several depths, one stored procedure two levels below the form.
    // ConnectForm must reach children of children, not only direct children.
    auto* top = new TSQLQuery(&form);
    auto* panel = new QObject(&form);
    auto* nested = new TSQLQuery(panel);
    auto* proc = new TSQLStoredProc(new QObject(panel));
    s.ConnectForm(form);
    for (TSQLConnection* c : {top->SQLConnection(), nested->SQLConnection(), proc->SQLConnection()})
        EXPECT_EQ(c, &s.MainConnection());

    QObject module;
    auto* query = new TSQLQuery(&module);
    // In a fresh ERP database PARAM is empty, so the count of 0 shows the query ran against that
    // database.
    query->SetSQL(QStringLiteral("select count(*) from PARAM"));
    s.ConnectDataModule(module);
    query->Open();
    EXPECT_EQ(query->Fields(0).AsInteger(), 0) << "the query runs on the ERP database";
}

namespace {

// The access server as the context sees it: companies with their databases.
class FakeConnectionManager : public IConnectionManager {
public:
    // Shared by reference with every fake the factory makes. The test sets companies and choice
    // before start-up and reads host and chooseCalls afterwards.
    struct State {
        QString host;
        QVector<QVector<TDatabaseInfo>> companies;
        int chooseCalls = 0;
        int choice = -1; // index among the G databases; -1 cancels
    };
    explicit FakeConnectionManager(State& state) : m_state(state) {}

    void SetHost(const QString& host) override { m_state.host = host; }
    void LoadDatabases() override {}
    int CompanyCount() const override { return m_state.companies.size(); }
    // A company index out of range gives an empty list through value(). A parent of 0 or less
    // matches entries with any parent.
    QVector<TDatabaseInfo> DatabasesOfKind(int company, TDatabaseInfoKind kind, int parent) const override {
        QVector<TDatabaseInfo> out;
        for (const TDatabaseInfo& d : m_state.companies.value(company))
            if (d.kind == kind && (parent <= 0 || d.parent == parent))
                out << d;
        return out;
    }
    // Ignores the final flag and returns the first matching entry, or nullopt when none matches.
    std::optional<TDatabaseInfo> FindDatabase(int company, TDatabaseInfoKind kind, int parent,
                                              bool) const override {
        const auto list = DatabasesOfKind(company, kind, parent);
        return list.isEmpty() ? std::nullopt : std::optional<TDatabaseInfo>(list.first());
    }
    // Counts every call. A negative choice cancels. Otherwise that index is taken among company
    // 0's databases of the asked kind, and an out-of-range index gives a default-constructed
    // entry.
    bool ChooseDatabase(TDatabaseInfoKind kind, const TDatabaseChooser&) override {
        ++m_state.chooseCalls;
        if (m_state.choice < 0)
            return false;
        m_selected = DatabasesOfKind(0, kind, 0).value(m_state.choice);
        return true;
    }
    std::optional<TDatabaseInfo> Selected() const override { return m_selected; }

private:
    State& m_state;
    std::optional<TDatabaseInfo> m_selected;
};

// Builds a database entry of one kind on a host. Every other field keeps its default.
TDatabaseInfo db(TDatabaseInfoKind kind, const char* host, const char* password = "") {
    TDatabaseInfo d;
    d.kind = kind;
    d.host = QLatin1String(host);
    d.password = QLatin1String(password);
    return d;
}

class AccessServer : public ::testing::Test {
protected:
    // The settings name an access server host and a MONO: main path, which the server's entries
    // replace. The exit handler records codes instead of ending the process, and SistemaHome
    // resets it when the home goes.
    AccessServer()
        : home(kDevart + QStringLiteral("[ORUSERVER]\nHOST=srv:9090\n[Paths]\nDB=MONO:local.fdb\n")) {
        TSistema::SetExitHandler([this](int code) { exitCodes << code; });
    }

    // Until this runs no factory is set, which the first test relies on to start without any
    // manager.
    void useManager() {
        TSistema::SetConnectionManagerFactory(
            [this] { return std::make_unique<FakeConnectionManager>(state); });
    }

    // GetSistema must end the process; the handler returns, so the creation
    // fails instead and leaves no context.
    void expectExit() {
        EXPECT_THROW(GetSistema(), ESistemaError);
        EXPECT_EQ(exitCodes, QVector<int>{0});
    }

    SistemaHome home;
    FakeConnectionManager::State state;
    QVector<int> exitCodes;
};

} // namespace

TEST_F(AccessServer, WithoutAClientTheStartEndsWithFalhaAoConectar) {
    TScriptedDialogs dialogs;
    // With no manager to ask, start-up shows this error box and exits with code 0.
    dialogs.ExpectMessage(QStringLiteral("Falha ao conectar."));
    expectExit();
    EXPECT_EQ(dialogs.Shown().first().icon, TMsgIcon::Error);
    EXPECT_FALSE(dialogs.Shown().first().text.isEmpty());
}

TEST_F(AccessServer, AnEmptyListOrNoMainDatabaseEndsTheStart) {
    useManager();
    // Two failing lists: no companies at all, and one company whose only database is of kind C,
    // with no main database.
    for (const auto& companies :
         {QVector<QVector<TDatabaseInfo>>{},
          QVector<QVector<TDatabaseInfo>>{{db(TDatabaseInfoKind::C, "srv:/cat.fdb")}}}) {
        state.companies = companies;
        exitCodes.clear();
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage(QStringLiteral("Falha ao conectar."));
        expectExit();
        // The [ORUSERVER] host reached the manager before the start failed.
        EXPECT_EQ(state.host, QStringLiteral("srv:9090"));
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

TEST_F(AccessServer, OneMainDatabaseIsTakenWithoutAsking) {
    useManager();
    // Company 0 has exactly one G database, so it is taken without asking. Company 1's two G
    // databases are never looked at.
    state.companies = {{db(TDatabaseInfoKind::A, "srv:/acesso.fdb"),
                        db(TDatabaseInfoKind::G, "srv:/erp.fdb", "pw1"),
                        db(TDatabaseInfoKind::C, "srv:/cat.fdb")},
                       {db(TDatabaseInfoKind::G, "srv:/b1.fdb"), db(TDatabaseInfoKind::G, "srv:/b2.fdb")}};
    TScriptedDialogs dialogs;
    TSistema& s = GetSistema();
    EXPECT_EQ(state.chooseCalls, 0) << "only the first company counts";
    EXPECT_EQ(s.DatabasePath(TSistema::Main), QStringLiteral("srv:/erp.fdb")) << "not a MONO: path any more";
    EXPECT_EQ(s.DatabasePath(TSistema::Catalogo), QStringLiteral("srv:/cat.fdb"));
    // The password comes from the chosen entry, not from Segredos.ini.
    EXPECT_EQ(s.DatabasePassword(), QStringLiteral("pw1"));
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(AccessServer, SeveralMainDatabasesAreChosenByTheUser) {
    useManager();
    state.companies = {
        {db(TDatabaseInfoKind::G, "srv:/a.fdb", "pa"), db(TDatabaseInfoKind::G, "srv:/b.fdb", "pb")}};

    // The first start cancels the choice, so it exits with code 0 and shows no box.
    state.choice = -1;
    {
        TScriptedDialogs noBox;
        expectExit();
        EXPECT_TRUE(noBox.Shown().isEmpty()) << "cancelling ends the process without a message";
    }

    // The second start picks index 1, the second G database, which is b.fdb with password pb.
    state.choice = 1;
    exitCodes.clear();
    TSistema& s = GetSistema();
    EXPECT_EQ(state.chooseCalls, 2);
    EXPECT_EQ(s.DatabasePath(TSistema::Main), QStringLiteral("srv:/b.fdb"));
    EXPECT_EQ(s.DatabasePassword(), QStringLiteral("pb"));
    // The entry list has no C database, so the catalogue path keeps the settings default
    // PATHERROR.
    EXPECT_EQ(s.DatabasePath(TSistema::Catalogo), QStringLiteral("PATHERROR"))
        << "no catalogue: left as it was";
    EXPECT_TRUE(exitCodes.isEmpty());
}
