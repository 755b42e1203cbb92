#include "DemoInstallation.h"

#include "AppFolder.h"
#include "Exception.h"
#include "IniFile.h"
#include "SQLConnection.h"
#include "SQLQuery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int rows(const QString& database, const QString& table) {
    TSQLConnection c;
    c.Params() = QStringList{QStringLiteral("Database=") + database, QStringLiteral("User_Name=SYSDBA")};
    TSQLQuery q(nullptr, &c);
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
        return AppFolder::ExpandMonoPath(settings.ReadString(QStringLiteral("Paths"), QLatin1String(key), {}),
                                         folder);
    };
    const QString erp = database("DB");
    EXPECT_GT(rows(erp, QStringLiteral("CODCXCOLET")), 0);
    EXPECT_GT(rows(erp, QStringLiteral("PARAM")), 0);
    EXPECT_GT(rows(database("ACESSO"), QStringLiteral("USUARIOS")), 0);
    EXPECT_EQ(rows(erp, QStringLiteral("MON$DATABASE where MON$FORCED_WRITES = 1")), 1)
        << "loaded fast, but every later commit reaches the disk";

    QString table;
    QTextStream out(&table);
    demo.PrintBarcodes(out);
    EXPECT_TRUE(table.startsWith(QStringLiteral("Barcode"))) << table.toStdString();
    EXPECT_GT(table.count(QLatin1Char('\n')), 5);

    const QByteArray before = [&] {
        QFile f(installed.filePath(QStringLiteral("Parametros.ini")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_THROW(DemoInstallation(folder).Create(), Exception);
    QFile f(installed.filePath(QStringLiteral("Parametros.ini")));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before) << "an existing installation is left alone";
    EXPECT_GT(rows(erp, QStringLiteral("CODCXCOLET")), 0);
}
