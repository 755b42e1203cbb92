/*
 * Tests the system's data-set services through the s of SistemaOnDatabaseTest, with exec running
 * SQL on the test database. LoadClientDataSet fills a client set from a query, ActiveRecordCount
 * counts the records a set shows, and SetKeyFields sets the provider flags that decide which
 * fields go into the where clause of an update.
 */
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/SistemaHome.h"

#include <gtest/gtest.h>

namespace {

class DataSetServices : public SistemaOnDatabaseTest {};

} // namespace

TEST_F(DataSetServices, LoadClientDataSetCopiesTheWholeResultWithoutPendingChanges) {
    // Inserted out of order so that "order by COD_SE" decides the row order.
    exec(QStringLiteral("insert into SETOR (COD_SE, TIPO_OPERACAO_SE) values ('20', 'S')"));
    exec(QStringLiteral("insert into SETOR (COD_SE, TIPO_OPERACAO_SE) values ('10', 'E')"));
    TClientDataSet sectors;
    s.LoadClientDataSet(sectors,
                        QStringLiteral("select COD_SE, TIPO_OPERACAO_SE from SETOR order by COD_SE"));
    ASSERT_TRUE(sectors.Active());
    EXPECT_EQ(sectors.RecordCount(), 2);
    EXPECT_EQ(sectors.ChangeCount(), 0);
    ASSERT_TRUE(sectors.Locate(QStringLiteral("COD_SE"), QStringLiteral("20")));
    EXPECT_EQ(sectors.FieldByName(QStringLiteral("TIPO_OPERACAO_SE")).AsString(), QStringLiteral("S"));

    // Loading into a set already open replaces its fields as well as its rows.
    s.LoadClientDataSet(sectors, QStringLiteral("select COD_SE from SETOR where COD_SE = '10'"));
    EXPECT_EQ(sectors.FieldCount(), 1); // the new result replaces the old one
    EXPECT_EQ(sectors.RecordCount(), 1);
    // A query naming an unknown column throws EDatabaseError.
    EXPECT_THROW(s.LoadClientDataSet(sectors, QStringLiteral("select NADA from SETOR")), EDatabaseError);
}

TEST_F(DataSetServices, ActiveRecordCountIsZeroForNoSetOrAClosedOne) {
    EXPECT_EQ(s.ActiveRecordCount(nullptr), 0);
    TClientDataSet cds;
    EXPECT_EQ(s.ActiveRecordCount(&cds), 0);
    // RDB$DATABASE is the Firebird system table with one row, so the union yields exactly 2 rows.
    s.LoadClientDataSet(
        cds, QStringLiteral("select 1 as N from RDB$DATABASE union all select 2 from RDB$DATABASE"));
    EXPECT_EQ(s.ActiveRecordCount(&cds), 2);
    // With the filter on, only the row with N = 2 counts.
    cds.SetFilter(QStringLiteral("N = 2"));
    cds.SetFiltered(true);
    EXPECT_EQ(s.ActiveRecordCount(&cds), 1);
    cds.Close();
    EXPECT_EQ(s.ActiveRecordCount(&cds), 0);
}

TEST_F(DataSetServices, SetKeyFieldsMakesTheNamedFieldsTheKeyOfEveryUpdate) {
    exec(QStringLiteral("insert into SETOR (COD_SE, TIPO_OPERACAO_SE) values ('10', 'E')"));
    QObject form;
    auto* query = new TSQLQuery(&form, &s.MainConnection());
    query->SetSQL(QStringLiteral("select COD_SE, TIPO_OPERACAO_SE from SETOR"));
    auto* provider = new TDataSetProvider(&form);
    provider->setObjectName(QStringLiteral("dspSetor"));
    provider->SetDataSet(query);
    auto* cds = new TClientDataSet(&form);
    cds->SetProviderName(QStringLiteral("dspSetor"));
    cds->Open();
    // The lower-case "cod_se" still finds COD_SE. The key field gets update, where and key flags;
    // every other field keeps only pfInUpdate, so it leaves the where clause.
    s.SetKeyFields(*cds, QStringLiteral("cod_se"));
    const TProviderFlags all = TProviderFlag::pfInUpdate | TProviderFlag::pfInWhere | TProviderFlag::pfInKey;
    EXPECT_EQ(cds->FieldByName(QStringLiteral("COD_SE")).ProviderFlags(), all);
    EXPECT_EQ(cds->FieldByName(QStringLiteral("TIPO_OPERACAO_SE")).ProviderFlags(),
              TProviderFlags(TProviderFlag::pfInUpdate));

    // another station's change to a field outside the key is no conflict now
    exec(QStringLiteral("update SETOR set TIPO_OPERACAO_SE = 'X'"));
    // The update finds its row by COD_SE alone, so the other station's 'X' does not stop it;
    // ApplyUpdates reports 0 errors and 'S' is stored.
    cds->Edit();
    cds->FieldByName(QStringLiteral("TIPO_OPERACAO_SE")).setAsString(QStringLiteral("S"));
    cds->Post();
    EXPECT_EQ(cds->ApplyUpdates(0), 0);
    TSQLQuery check(nullptr, &db.erp.connection());
    check.SetSQL(QStringLiteral("select TIPO_OPERACAO_SE from SETOR"));
    check.Open();
    EXPECT_EQ(check.Fields(0).AsString(), QStringLiteral("S"));
}
