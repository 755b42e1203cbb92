/*
 * Tests the dataset helpers from URotinas on an in-memory client dataset of orders, each with a
 * Boolean mark and a nested set of items. The fixture appends three orders in the order 3, 1, 2,
 * and gives each one as many item rows as its number. It then merges the change log, so these rows
 * count as base data. Each test calls one routine (count, delete, mark or prepare) and checks both
 * the records and the state the routine leaves, such as the current record, the filter, the index,
 * change logging and whether controls are enabled.
 */
#include "core/URotinas.h"
#include "db/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// Orders with a Boolean mark and nested items, made in memory.
class DataSetRoutines : public ::testing::Test {
protected:
    DataSetRoutines() {
        orders.setObjectName(QStringLiteral("cdsPedidos"));
        orders.FieldDefs().Add(QStringLiteral("NUM"), TFieldType::ftInteger);
        orders.FieldDefs().Add(QStringLiteral("MARCADO"), TFieldType::ftBoolean);
        TFieldDefs itemDefs;
        itemDefs.Add(QStringLiteral("ITEM"), TFieldType::ftInteger);
        // ITENS is a nested dataset field whose child definitions come from itemDefs; it has to be
        // defined before CreateDataSet so the nested structure exists when the set is created.
        orders.FieldDefs().Add(QStringLiteral("ITENS"), TFieldType::ftDataSet).ChildDefs = itemDefs.Items();
        orders.CreateDataSet();
        // items is bound to the nested field, so it shows only the current order's rows, and the
        // appends in the loop below land in the order being appended.
        items.SetDataSetField(&orders.FieldByName(QStringLiteral("ITENS")));
        // Order 3 gets items 1 to 3, order 1 gets item 1 and order 2 gets items 1 and 2. Appending
        // out of numeric order lets a test tell append order from NUM order.
        for (int num : {3, 1, 2}) {
            orders.Append();
            orders.FieldByName(QStringLiteral("NUM")).setAsInteger(num);
            orders.FieldByName(QStringLiteral("MARCADO")).setAsBoolean(false);
            for (int item = 1; item <= num; ++item) {
                items.Append();
                items.FieldByName(QStringLiteral("ITEM")).setAsInteger(item);
                items.Post();
            }
            orders.Post();
        }
        // After the merge the appended rows are the base data, so the deletes and edits in the
        // tests start from an empty change log.
        orders.MergeChangeLog();
    }

    // Walks from the first record to Eof, which leaves the cursor past the last record; callers
    // reposition before reading the current record.
    QList<bool> marks() {
        QList<bool> out;
        for (orders.First(); !orders.Eof(); orders.Next())
            out << orders.FieldByName(QStringLiteral("MARCADO")).AsBoolean();
        return out;
    }

    TClientDataSet orders;
    TClientDataSet items;
};

} // namespace

TEST_F(DataSetRoutines, CountsOnlyAnOpenSet) {
    EXPECT_EQ(ContarRegistros(orders), 3);
    orders.Close();
    EXPECT_EQ(ContarRegistros(orders), 0);
    EXPECT_EQ(ContarRegistros(TClientDataSet()), 0);
}

TEST_F(DataSetRoutines, DeletesTheCurrentRecordOrAllWithTheirNestedRows) {
    orders.First();
    // With no index, First is order 3, the first one appended. Deleting only it makes order 1
    // current, so items shows its single row.
    ApagarRegistros(orders, false);
    EXPECT_EQ(orders.RecordCount(), 2);
    EXPECT_EQ(items.RecordCount(), 1) << "the next order's items show";

    // Only order 2 is visible, so deleting "all" removes just that one; order 1 remains once the
    // filter is off.
    orders.SetFilter(QStringLiteral("NUM = 2"));
    orders.SetFiltered(true);
    ApagarRegistros(orders, true);
    orders.SetFiltered(false);
    EXPECT_EQ(orders.RecordCount(), 1) << "only the records the filter shows";
    EXPECT_EQ(orders.FieldByName(QStringLiteral("NUM")).AsInteger(), 1);

    ApagarRegistros(orders, true);
    EXPECT_TRUE(orders.IsEmpty());
    EXPECT_FALSE(orders.ControlsDisabled());
    EXPECT_NO_THROW(ApagarRegistros(orders, false)) << "an empty set is left alone";
    // A closed set must also be accepted without an exception when deleting all.
    orders.Close();
    EXPECT_NO_THROW(ApagarRegistros(orders, true));
}

TEST_F(DataSetRoutines, MarksEveryRecordAndReturnsToTheFirst) {
    // With the index on NUM, First is order 1. Starting from Last checks that the routine walks
    // the whole set and then goes back to the first record.
    orders.SetIndexFieldNames(QStringLiteral("NUM"));
    orders.Last();
    MarcarRegistros(orders, true, QStringLiteral("MARCADO"));
    EXPECT_EQ(orders.FieldByName(QStringLiteral("NUM")).AsInteger(), 1) << "back on the first record";
    EXPECT_FALSE(orders.ControlsDisabled());
    EXPECT_EQ(marks(), (QList<bool>{true, true, true}));

    orders.First();
    // MarcarCampo changes only the current record, which is order 1 under the NUM index.
    MarcarCampo(orders, false, QStringLiteral("MARCADO"));
    EXPECT_EQ(marks(), (QList<bool>{false, true, true}));

    orders.First();
    MarcarCampo(orders, true, QStringLiteral("NAO_EXISTE"));
    EXPECT_EQ(orders.State(), TDataSetState::dsBrowse) << "the failed edit is dropped";
    EXPECT_EQ(marks(), (QList<bool>{false, true, true}));
}

// PrepararDataSet empties the set, including the records the filter hid, and sets the index field
// names. Its last argument decides whether changes are logged.
TEST_F(DataSetRoutines, PreparesAnEmptySetForNewWork) {
    orders.SetFilter(QStringLiteral("NUM > 1"));
    orders.SetFiltered(true);
    PrepararDataSet(orders, QStringLiteral("NUM"), false);
    EXPECT_TRUE(orders.Filtered()) << "the filter comes back";
    orders.SetFiltered(false);
    EXPECT_TRUE(orders.IsEmpty()) << "also the records the filter hid";
    EXPECT_EQ(orders.IndexFieldNames(), QStringLiteral("NUM"));
    EXPECT_FALSE(orders.LogChanges());

    TClientDataSet fresh;
    fresh.FieldDefs().Add(QStringLiteral("A"), TFieldType::ftInteger);
    // A closed set with field definitions is created rather than rejected. An empty index name
    // leaves the set unindexed.
    PrepararDataSet(fresh, QString(), true);
    EXPECT_TRUE(fresh.Active()) << "a closed set is created";
    EXPECT_TRUE(fresh.LogChanges());
    EXPECT_EQ(fresh.IndexFieldNames(), QString());
}
