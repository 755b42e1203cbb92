// Every statement the program issues, kept in statements*.sql beside this
// file, must prepare against a database made from the schema; the station's
// per-scan look-ups (marked "!index") must read every table through an index.

#include "db/DatabaseMaintenance.h"
#include "db/Exception.h"
#include "schema/SchemaScripts.h"
#include "tests/fixtures/TempDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct CatalogueEntry {
    QString label;
    QString sql;
    bool mustUseIndex = false;
};

QVector<CatalogueEntry> readCatalogue(const QString& fileName) {
    QFile file(QStringLiteral(SORVANE_STATEMENTS_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<CatalogueEntry> entries;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("-- @ "))) {
            CatalogueEntry e;
            e.label = line.mid(5).trimmed();
            if (e.label.endsWith(QLatin1String("!index"))) {
                e.mustUseIndex = true;
                e.label.chop(6);
                e.label = e.label.trimmed();
            }
            entries << e;
        } else if (!entries.isEmpty()) {
            entries.last().sql += line + QLatin1Char('\n');
        }
    }
    for (CatalogueEntry& e : entries)
        e.sql = e.sql.trimmed();
    return entries;
}

// Tables a plan reads without an index, other than the one-row system tables.
QStringList naturalScans(const QString& plan) {
    static const QRegularExpression natural(QStringLiteral("([A-Za-z0-9_$\"]+) NATURAL"));
    QStringList tables;
    auto it = natural.globalMatch(plan);
    while (it.hasNext()) {
        const QString table = it.next().captured(1).remove(QLatin1Char('"')).toUpper();
        if (table != QLatin1String("RDB$DATABASE") && table != QLatin1String("CONFIG"))
            tables << table;
    }
    return tables;
}

void checkCatalogue(TempDatabase& db, const QString& fileName, bool planOnlyForIndexed = false) {
    const QVector<CatalogueEntry> entries = readCatalogue(fileName);
    ASSERT_FALSE(entries.isEmpty()) << "no statements in " << fileName.toStdString();
    for (const CatalogueEntry& e : entries) {
        if (planOnlyForIndexed && !e.mustUseIndex)
            continue;
        SCOPED_TRACE(e.label.toStdString());
        try {
            const QString plan = db.connection().Plan(e.sql);
            if (e.mustUseIndex) {
                EXPECT_TRUE(naturalScans(plan).isEmpty()) << plan.toStdString();
            }
        } catch (const EDatabaseError& error) {
            ADD_FAILURE() << error.what() << "\n" << e.sql.toStdString();
        }
    }
}

} // namespace

TEST(StatementCatalogue, NaturalScansAreFoundInPlans) {
    EXPECT_EQ(
        naturalScans(QStringLiteral("PLAN JOIN (CX INDEX (PK_CX), IT NATURAL)\nPLAN (RDB$DATABASE NATURAL)")),
        QStringList{QStringLiteral("IT")});
    EXPECT_TRUE(naturalScans(QStringLiteral("PLAN (CONFIG NATURAL)")).isEmpty());
}

TEST(StatementCatalogue, EveryErpStatementPreparesAndPerScanLookUpsUseIndexes) {
    ErpDatabase db;
    checkCatalogue(db, QStringLiteral("statements.sql"));
}

TEST(StatementCatalogue, EveryAccessStatementPrepares) {
    TempDatabase db(SchemaScripts::Read(QStringLiteral("access.sql")), QStringLiteral("access"));
    checkCatalogue(db, QStringLiteral("statements_access.sql"));
}

// Plans change with the data: with the demo's orders and boxes loaded and the
// index statistics fresh, the per-scan look-ups must still use their indexes.
TEST(StatementCatalogue, PerScanLookUpsUseIndexesOnAFilledDatabase) {
    TempDatabase db(SchemaScripts::Read(QStringLiteral("erp.sql")) + QLatin1Char('\n') +
                        SchemaScripts::Read(QStringLiteral("demo/erp-demo.sql")),
                    QStringLiteral("erp-demo"));
    RecomputeIndexStatistics(db.connection());
    checkCatalogue(db, QStringLiteral("statements.sql"), true);
}
