/*
 * Checks what DemoInstallation and TServerDemo leave on disk: the settings files, two filled
 * databases, the refusal to overwrite an installation, the shape of the generated orders and a
 * station folder that points at a server. Database contents are checked by counting rows through
 * rows(), which opens its own SYSDBA connection for each count.
 */
#include "app/DemoInstallation.h"

#include "core/AppFolder.h"
#include "core/IniFile.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int rows(const QString& database, const QString& table) {
    TSQLConnection c;
    c.Params() = QStringList{QStringLiteral("Database=") + database, QStringLiteral("User_Name=SYSDBA")};
    TSQLQuery q(nullptr, &c);
    // The table argument may carry a where clause or a join, since it is appended as it is after
    // "from".
    q.SetSQL(QStringLiteral("select count(*) from ") + table);
    q.Open();
    return q.Fields(0).AsInteger();
}

} // namespace

TEST(DemoInstallation, CreatesSettingsAndFilledDatabasesThenRefusesToOverwrite) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    DemoInstallation demo(folder);
    demo.Create();
    const QDir installed(folder);
    EXPECT_TRUE(installed.exists(QStringLiteral("Parametros.ini")));
    EXPECT_TRUE(installed.exists(QStringLiteral("Sorvane.Ini")));
    const QStringList databases = QDir(installed.filePath(QStringLiteral("bdados"))).entryList(QDir::Files);
    ASSERT_EQ(databases.size(), 2) << databases.join(QLatin1Char(',')).toStdString();

    const TIniFile settings(installed.filePath(QStringLiteral("Parametros.ini")));
    auto database = [&](const char* key) {
        // Settings may hold MONO paths, expanded here against the demo folder.
        return AppFolder::ExpandMonoPath(settings.ReadString(QStringLiteral("Paths"), QLatin1String(key), {}),
                                         folder);
    };
    const QString erp = database("DB");
    EXPECT_GT(rows(erp, QStringLiteral("CODCXCOLET")), 0);
    EXPECT_GT(rows(erp, QStringLiteral("PARAM")), 0);
    EXPECT_GT(rows(database("ACESSO"), QStringLiteral("USUARIOS")), 0);
    // The monitoring table holds one row per database, so the count is 1 only when forced writes
    // are on.
    EXPECT_EQ(rows(erp, QStringLiteral("MON$DATABASE where MON$FORCED_WRITES = 1")), 1)
        << "loaded fast, but every later commit reaches the disk";

    QString table;
    QTextStream out(&table);
    demo.PrintBarcodes(out);
    EXPECT_TRUE(table.startsWith(QStringLiteral("Barcode"))) << table.toStdString();
    EXPECT_GT(table.count(QLatin1Char('\n')), 5);

    // A byte copy of the settings, compared after the second Create.
    const QByteArray before = [&] {
        QFile f(installed.filePath(QStringLiteral("Parametros.ini")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A second Create on the same folder throws, and both the settings and the data stay as they
    // were.
    EXPECT_THROW(DemoInstallation(folder).Create(), Exception);
    QFile f(installed.filePath(QStringLiteral("Parametros.ini")));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before) << "an existing installation is left alone";
    EXPECT_GT(rows(erp, QStringLiteral("CODCXCOLET")), 0);
}

// The generated orders have the shape the load tests and benchmarks rely on:
// twelve boxes per item, the first eight read (and, for ready-delivery
// orders, in stock with a tracking row), labels that name the box.
TEST(GeneratedOrders, LoadTheirDocumentedShape) {
    QTemporaryDir dir;
    DemoInstallation demo(dir.filePath(QStringLiteral("demo")));
    // Four generated orders, numbered 050000 to 050003, as the where clause below selects.
    demo.Create(4);
    const QString erp = dir.filePath(QStringLiteral("demo/bdados/SORVANE.FDB"));
    const QString generated = QStringLiteral(" where PEDIDO_CX between '050000' and '050003'");
    EXPECT_EQ(rows(erp, QStringLiteral("CODCXCOLET") + generated), 4 * TGeneratedOrders::kBoxesPerOrder);
    // With twelve boxes per item and eight read, four boxes of each item stay unread.
    EXPECT_EQ(
        rows(erp, QStringLiteral("CODCXCOLET") + generated + QStringLiteral(" and DTATUALIZ_CX is null")),
        4 * TGeneratedOrders::kItems * (TGeneratedOrders::kBoxesPerItem - TGeneratedOrders::kReadBoxes));
    // only order 050000 is a ready-delivery order
    EXPECT_EQ(
        rows(erp, QStringLiteral("PEDVENDA where NUM_PV between '050000' and '050003' and TIPO_PV = 'PE'")),
        1);
    // Only the ready-delivery order puts its read boxes in stock, each with one tracking row.
    const int readInStock = TGeneratedOrders::kItems * TGeneratedOrders::kReadBoxes;
    EXPECT_EQ(rows(erp, QStringLiteral("PROD_ESTOQUE_MOV where PEDIDO_ENTRADA_MV = '050000'")), readInStock);
    EXPECT_EQ(
        rows(erp, QStringLiteral(
                      "PROD_ESTOQUE_MOV_CXCOL C join PROD_ESTOQUE_MOV M on "
                      "M.CODIGO_MV = C.CODIGO_PROD_ESTOQUE_MOV_PC where M.PEDIDO_ENTRADA_MV = '050000'")),
        readInStock);
    // Four times readInStock is kItems times kReadBoxes for each of the four orders, the read
    // boxes of the whole load.
    EXPECT_EQ(rows(erp, QStringLiteral("PRODUCAO_SETOR where PROG_PS = '900500' and SETOR_PS = '06'")),
              4 * readInStock);

    EXPECT_EQ(TGeneratedOrders::BoxCode(50001, 2, 9), 5000121);
    EXPECT_EQ(TGeneratedOrders::Label(50001, 2, 9), QStringLiteral("1500012109"));
    // The box named by BoxCode(50001, 2, 9) exists as order 050001, item 002, box 9, and is not
    // read yet.
    EXPECT_EQ(rows(erp, QStringLiteral("CODCXCOLET where CODIGO_CX = 5000121 and PEDIDO_CX = '050001' and "
                                       "ITEMPED_CX = '002' and TALAO_CX = 9 and DTATUALIZ_CX is null")),
              1);

    // too many orders for seven-digit box codes: refused, nothing left behind
    const QString other = dir.filePath(QStringLiteral("other"));
    // One order over kMaxOrders throws before anything is created, so the folder does not exist
    // afterwards.
    EXPECT_THROW(DemoInstallation(other).Create(TGeneratedOrders::kMaxOrders + 1), Exception);
    EXPECT_FALSE(QDir(other).exists());
}

// A station of a server installation: settings that point at the server's
// databases, its own conveyor, and the password only its owner can read.
TEST(ServerDemo, StationFolderPointsAtTheServerAndKeepsThePasswordPrivate) {
    QTemporaryDir dir;
    TServerDemo server;
    server.erp = QStringLiteral("127.0.0.1:/srv/fb/ERP.FDB");
    server.access = QStringLiteral("127.0.0.1:/srv/fb/ACESSO.FDB");
    server.password = QStringLiteral("s3cr3t");
    const QString folder = dir.filePath(QStringLiteral("station-02"));
    // Creates the station folder with its own conveyor, 02.
    server.CreateStation(folder, QStringLiteral("02"));

    const TIniFile parametros(folder + QStringLiteral("/Parametros.ini"));
    EXPECT_EQ(parametros.ReadString(QStringLiteral("Paths"), QStringLiteral("DB"), {}), server.erp);
    EXPECT_EQ(parametros.ReadString(QStringLiteral("Paths"), QStringLiteral("ACESSO"), {}), server.access);
    // USER points at the access database, the same as ACESSO.
    EXPECT_EQ(parametros.ReadString(QStringLiteral("Paths"), QStringLiteral("USER"), {}), server.access);
    EXPECT_EQ(TIniFile(folder + QStringLiteral("/Sorvane.Ini"))
                  .ReadString(QStringLiteral("ESTEIRA"), QStringLiteral("CODESTEIRA"), {}),
              QStringLiteral("02"));
    const QString secrets = folder + QStringLiteral("/Segredos.ini");
    EXPECT_EQ(TIniFile(secrets).ReadString(QStringLiteral("SenhasBanco"), QStringLiteral("1"), {}),
              server.password);
    // No read or write bits for group or others on the file that holds the database password.
    EXPECT_EQ(QFile::permissions(secrets) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}
