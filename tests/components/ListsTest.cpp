/*
 * Tests three list controls. TKxComboBox maps item lines to a parallel list of values, and
 * TKxRadioGroup can drop its frame and caption while keeping its buttons. TKxCheckList loads code
 * and description rows from SQL into its own data set, with a SELECT flag per row that clicks and
 * a popup menu toggle. The CheckList fixture creates a temporary database with three colours and
 * sets the SQL, code field and description field. The list loads nothing until it is switched on
 * with Ativar and has a connection.
 */
#include "components/uKxCheckList.h"
#include "components/uKxComboBox.h"
#include "components/uKxRadioGroup.h"
#include "core/Dialogs.h"
#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "db/IConnectable.h"
#include "tests/fixtures/TempDatabase.h"

#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

TEST(KxComboBox, SelectedValueIsTheLineOfTheSelectedItem) {
    TKxComboBox combo;
    combo.addItems({QStringLiteral("Pares"), QStringLiteral("Caixas"), QStringLiteral("Volumes")});
    // There are two values for three items, so the third item has none.
    combo.SetValues({QStringLiteral("P"), QStringLiteral("C")});
    EXPECT_FALSE(combo.isEditable()) << "the user picks, never types";
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.SelectedValue(), QString());
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.SelectedValue(), QStringLiteral("C"));
    combo.setCurrentIndex(2);
    // Item 2 has no value, so SelectedValue raises an Exception naming the item text.
    try {
        combo.SelectedValue();
        ADD_FAILURE() << "an item without a value raises";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Valor não encontrado para o item Volumes"));
    }
}

TEST(KxRadioGroup, WithoutBordersItPaintsNeitherFrameNorCaptionButItsButtons) {
    TKxRadioGroup group;
    group.setTitle(QStringLiteral("Tamanho da Grade"));
    group.SetItems({QStringLiteral("Pequena"), QStringLiteral("Grande")});
    group.resize(200, 100);
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(group.Items(), (QStringList{QStringLiteral("Pequena"), QStringLiteral("Grande")}));
    const QImage framed = group.grab().toImage();
    group.SetBorders(false);
    const QImage bare = group.grab().toImage();
    // The background colour is sampled near the bottom-right corner of the frameless grab.
    const QRgb background = bare.pixel(bare.width() - 2, bare.height() - 2);
    // Counts pixels that differ from the background in the first lines rows; the test takes the
    // top 12 rows as where the caption and the top of the frame are drawn.
    const auto ink = [background](const QImage& image, int lines) {
        int ink = 0;
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != background;
        return ink;
    };
    EXPECT_GT(ink(framed, 12), 0);
    EXPECT_EQ(ink(bare, 12), 0) << "no caption, no frame";
    EXPECT_GT(ink(bare, bare.height()), 0) << "the radio buttons stay";
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
}

namespace {

class CheckList : public ::testing::Test {
protected:
    CheckList()
        : db(QStringLiteral("create table COR (COD integer, NOME varchar(20));\n"
                            "insert into COR values (1, 'Preto');\n"
                            "insert into COR values (2, 'Branco');\n"
                            "insert into COR values (3, 'Caramelo');\n"),
             QStringLiteral("checklist")) {
        // The SQL is given as a list of lines.
        list.SetSql({QStringLiteral("select COD, NOME from COR"), QStringLiteral("order by COD")});
        list.SetCampoCodigo(QStringLiteral("COD"));
        list.SetCampoDescricao(QStringLiteral("NOME"));
        list.resize(300, 200);
        list.show();
    }

    TClientDataSet& rows() const { return *list.DataSet(); }
    // The list's data set names its columns CODIGO, DESCRICAO and SELECT, not COD and NOME. The
    // walk restores RecNo, so checking marks never moves the current row.
    QStringList marked() const {
        QStringList codes;
        const int current = rows().RecNo();
        for (rows().First(); !rows().Eof(); rows().Next())
            if (rows().FieldByName(QStringLiteral("SELECT")).AsBoolean())
                codes << rows().FieldByName(QStringLiteral("CODIGO")).AsString();
        rows().SetRecNo(current);
        return codes;
    }
    void clickRow(int row) {
        // Clicks the centre of the description cell in column 1.
        const QRect cell = list.visualRect(list.model()->index(row, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // db is declared before list, so the database outlives the list that queries it.
    TempDatabase db;
    TKxCheckList list;
};

} // namespace

TEST_F(CheckList, GivingItAConnectionLoadsTheRowsUnmarked) {
    list.SetAtivar(true);
    EXPECT_EQ(rows().RecordCount(), 0) << "no connection yet";
    QWidget form;
    list.setParent(&form);
    AttachConnection(form, &db.connection()); // as the screen's ConnectForm does
    // Attaching the connection loads the rows with the first one current and none marked.
    ASSERT_EQ(rows().RecordCount(), 3);
    EXPECT_EQ(rows().RecNo(), 1);
    EXPECT_EQ(rows().FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Preto"));
    EXPECT_TRUE(marked().isEmpty());
    // Two columns are visible: a 30 pixel check column and a 150 pixel description column, with no
    // header.
    EXPECT_EQ(list.model()->columnCount(), 2) << "the code is hidden";
    EXPECT_EQ(list.horizontalHeader()->sectionSize(0), 30);
    EXPECT_EQ(list.horizontalHeader()->sectionSize(1), 150);
    EXPECT_FALSE(list.horizontalHeader()->isVisible());
    EXPECT_EQ(list.palette().color(QPalette::AlternateBase), QColor(221, 238, 255));
    list.SetWidthCampoDescricao(220);
    // The new description width takes effect when the list is switched on again.
    list.SetAtivar(true);
    EXPECT_EQ(list.horizontalHeader()->sectionSize(1), 220);
    list.SetAtivar(false);
    EXPECT_EQ(rows().RecordCount(), 0) << "switched off, the list is empty";
    // Unparenting keeps the local form from deleting the fixture's list when the test ends.
    list.setParent(nullptr);
}

TEST_F(CheckList, ClicksToggleRowsAndTheMenuMarksOrUnmarksAllKeepingTheCurrentRow) {
    list.SetSQLConnection(&db.connection());
    list.SetAtivar(true);
    clickRow(2);
    clickRow(0);
    // Rows 2 and 0 are now marked, and the walk lists them in record order.
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    clickRow(0);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("3")});
    rows().SetRecNo(2);
    const QList<QAction*> menu = list.PopupMenu()->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Marcar Todos os Itens"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("Desmarcar Todos os Itens"));
    menu[0]->trigger();
    EXPECT_EQ(marked().size(), 3);
    // Both menu actions leave the current record where it was.
    EXPECT_EQ(rows().RecNo(), 2);
    menu[1]->trigger();
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(rows().RecNo(), 2);
}

TEST_F(CheckList, AConfigurationGapIsReportedAndSwitchesTheListOff) {
    const struct {
        const char* missing;
        std::function<void(TKxCheckList&)> gap;
    } cases[] = {
        {"SQL", [](TKxCheckList& l) { l.SetSql({}); }},
        {"CampoCodigo", [](TKxCheckList& l) { l.SetCampoCodigo({}); }},
        {"CampoDescricao", [](TKxCheckList& l) { l.SetCampoDescricao({}); }},
    };
    list.SetSQLConnection(&db.connection());
    for (const auto& c : cases) {
        // Each case copies the fixture's settings into a fresh list and empties one of them.
        // Switching it on reports "Configure a propriedade X!", sets Ativar back to false and
        // leaves the data set empty.
        TKxCheckList gapped;
        gapped.SetSql(list.Sql());
        gapped.SetCampoCodigo(list.CampoCodigo());
        gapped.SetCampoDescricao(list.CampoDescricao());
        c.gap(gapped);
        gapped.SetSQLConnection(&db.connection());
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage(QStringLiteral("Erro"),
                              QStringLiteral("Configure a propriedade %1!").arg(c.missing));
        gapped.SetAtivar(true);
        EXPECT_EQ(dialogs.Pending(), 0) << c.missing;
        EXPECT_FALSE(gapped.Ativar()) << c.missing;
        EXPECT_EQ(gapped.DataSet()->RecordCount(), 0) << c.missing;
    }
}
