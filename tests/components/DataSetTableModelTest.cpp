/*
 * Tests the table model that a TDBGrid builds over a client data set. It covers which fields
 * become columns, how values and headers are shown, how the grid's current row and the data set's
 * current record follow each other, and how inserts, appends, cell edits and refused posts appear
 * in the rows. Each test gets a fresh fixture whose default locale is Brazilian Portuguese, so
 * numbers show comma decimals and dot thousands. A model tester aborts the test on any
 * inconsistent signal the model emits.
 */
#include "components/DataSetTableModel.h"

#include "DataAwareFixture.h"
#include "components/DBGrid.h"
#include "core/Dialogs.h"
#include "db/Exception.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Grid : public ::testing::Test {
protected:
    // The locale, display format and label are set before SetDataSet, so the first columns and
    // widths are built from them. The tester is created only after binding, on the model the grid
    // then exposes.
    Grid() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FillProducts(cds);
        cds.FieldByName(QStringLiteral("PRECO")).SetDisplayFormat(QStringLiteral("#,##0.00"));
        cds.FieldByName(QStringLiteral("DESCR")).SetDisplayLabel(QStringLiteral("Descrição"));
        grid.SetDataSet(&cds);
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid.resize(600, 300);
        grid.show();
    }
    // m_locale is built before this constructor's body runs, so it holds the default locale from
    // before the fixture changed it.
    ~Grid() override { QLocale::setDefault(m_locale); }

    TDataSetTableModel& model() { return *grid.Model(); }
    QString cell(int row, int column) { return model().index(row, column).data().toString(); }
    // Collects the displayed text of one column over every row the model reports, including an
    // unposted inserted row.
    QStringList column(int c) {
        QStringList out;
        for (int row = 0; row < model().rowCount(); ++row)
            out << cell(row, c);
        return out;
    }

    QLocale m_locale;
    TClientDataSet cds;
    TDBGrid grid;
    std::unique_ptr<QAbstractItemModelTester> tester; // checks every change the model announces
};

} // namespace

TEST_F(Grid, ShowsTheVisibleFieldsAsTheyDisplay) {
    ASSERT_EQ(model().columnCount(), 4); // SEGREDO is hidden
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("COD"));
    // "#,##0.00" under pt_BR turns 1234.5 into "1.234,50" and 0 into "0,00".
    EXPECT_EQ(column(2), (QStringList{"199,90", "1.234,50", "0,00"}));
    // The edit role gives the unformatted value with a dot decimal, not the display text.
    EXPECT_EQ(model().index(0, 2).data(Qt::EditRole).toString(), QStringLiteral("199.9"));
    EXPECT_EQ(model().index(0, 2).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // a column is at least as wide as its field (10 characters) and its label
    EXPECT_GE(grid.horizontalHeader()->sectionSize(1), grid.fontMetrics().averageCharWidth() * 10);
    EXPECT_GE(grid.horizontalHeader()->sectionSize(0),
              grid.fontMetrics().horizontalAdvance(QStringLiteral("COD")));

    cds.FieldByName(QStringLiteral("OBS")).SetVisible(false);
    cds.FieldByName(QStringLiteral("SEGREDO")).SetVisible(true);
    // The test calls Refresh after changing visibility; with OBS gone, SEGREDO takes column 3.
    model().Refresh();
    EXPECT_EQ(model().headerData(3, Qt::Horizontal).toString(), QStringLiteral("SEGREDO"));
    cds.Close();
    EXPECT_EQ(model().rowCount(), 0);
}

TEST_F(Grid, FollowsTheCurrentRecordBothWays) {
    // Moving the data set to the third record moves the grid's current row to index 2.
    ASSERT_TRUE(cds.Locate(QStringLiteral("COD"), 3));
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(model().index(1, 1));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("COD")).AsInteger(), 2);
    cds.SetIndexFieldNames(QStringLiteral("DESCR")); // Bota, Botina, Sandalia by name
    cds.SetIndexFieldNames(QStringLiteral("PRECO")); // the current record moves with the order
    // Botina (1234.5) was current; ordered by price as 0, 199.9, 1234.5 it becomes the last row.
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(column(1), (QStringList{"Sandalia", "Bota", "Botina"}));
}

TEST_F(Grid, ShowsTheRecordBeingInsertedWhereItGoes) {
    // With record 2 current, Insert places the new record before it, so it shows as row 1 of four.
    cds.SetRecNo(2);
    cds.Insert();
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    cds.FieldByName(QStringLiteral("DESCR")).setAsString(QStringLiteral("Nova"));
    EXPECT_EQ(column(1), (QStringList{"Bota", "Nova", "Botina", "Sandalia"}));
    cds.Cancel();
    EXPECT_EQ(column(1), (QStringList{"Bota", "Botina", "Sandalia"}));
    cds.Append();
    cds.FieldByName(QStringLiteral("DESCR")).setAsString(QStringLiteral("Ultima"));
    grid.setCurrentIndex(model().index(0, 0)); // leaving the new row posts it
    EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(column(1), (QStringList{"Bota", "Botina", "Sandalia", "Ultima"}));
    // The move that posted the appended row lands on row 0, the record with COD 1.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("COD")).AsInteger(), 1);
}

TEST_F(Grid, EditingACellWritesTheFieldOfThatRow) {
    // "10,5" is read in pt_BR as 10.5; writing the cell puts row 1's record (COD 2) into edit and
    // it shows as "10,50".
    EXPECT_TRUE(model().setData(model().index(1, 2), QStringLiteral("10,5")));
    EXPECT_EQ(cds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("COD")).AsInteger(), 2);
    EXPECT_EQ(cell(1, 2), QStringLiteral("10,50"));
    cds.Post();
    EXPECT_EQ(cds.ChangeCount(), 1);

    // The scripted dialog expects exactly one "Erro" message; "um" is not an integer, so setData
    // returns false and the cell keeps showing 1.
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Erro"));
    EXPECT_FALSE(model().setData(model().index(0, 0), QStringLiteral("um")));
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    cds.FieldByName(QStringLiteral("DESCR")).SetReadOnly(true);
    EXPECT_FALSE(model().flags(model().index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(Grid, AMoveTheDataSetRefusesIsReportedAndTheGridStays) {
    // Refuses to post a record whose DESCR is empty.
    cds.SetBeforePost([](TClientDataSet& ds) {
        if (ds.FieldByName(QStringLiteral("DESCR")).AsString().isEmpty())
            throw EDatabaseError(QStringLiteral("Descrição obrigatória"));
    });
    cds.Edit();
    cds.FieldByName(QStringLiteral("DESCR")).Clear();
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Erro"), QStringLiteral("Descrição obrigatória"));
    // The move tries to post the cleared record, BeforePost throws, and the error is shown; the
    // data set stays in edit on record 1 and the grid stays on row 0.
    grid.setCurrentIndex(model().index(2, 0));
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(cds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(cds.RecNo(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}
