/*
 * Tests TSizeGridCode, which turns a box's size range, sizes and pair counts into a grid text and
 * finds or makes its code among the TABELA rows with NUM_TA '28', reading the ranges (NUM_TA '22')
 * through TSizeRangeTable. The fixture's constructor stores two ranges before each test. codeOf
 * replays a movement's order of calls: open the codes, look one up inside a transaction on the
 * main connection, apply it, then commit. The tests cover how the grid text is built, when a
 * stored grid is reused, the order in which FirstFreeGridCode hands out new codes, warnings for
 * unknown ranges, how long the ranges are cached, and the rule that a new code is written only
 * inside the caller's transaction.
 */
#include "station/SizeGridCode.h"

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/SistemaHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kRange = QStringLiteral("R1");
// R1 has eight sizes, 33 to 40, and each one becomes one two-character field of a grid.
const QString kRangeSizes = QStringLiteral("33 34 35 36 37 38 39 40");

class SizeGridCodeTest : public ::testing::Test {
protected:
    SizeGridCodeTest() {
        // The extra blanks around the sizes let TheSizeRangesAreReadOnceForTheirHoldersLife check
        // that a loaded range is trimmed.
        addRange(kRange, QStringLiteral("  ") + kRangeSizes + QStringLiteral(" "));
        // R8's sizes hold both one- and two-digit values, which shows that sizes compare as text.
        addRange(QStringLiteral("R8"), QStringLiteral("8 9 10"));
    }

    void exec(const QString& sql, const QVariantList& values = {}) {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(sql);
        // Values bind to the statement's parameters by position, so the list must follow the order
        // of the placeholders.
        for (int i = 0; i < values.size(); ++i)
            q.Params()[i].SetValue(values[i]);
        q.ExecSQL();
    }
    void addRange(const QString& code, const QString& sizes) {
        exec(QStringLiteral("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('22', :COD, :DESC)"),
             {code, sizes});
    }
    void addGrid(const QString& code, const QString& grid) {
        exec(QStringLiteral("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('28', :COD, :DESC)"),
             {code, grid});
    }
    // Codes "01" to "99", each with a grid no box of these tests has.
    void takeCodes01To99() {
        // Every description starts with 'X', so storedGrids leaves these rows out while they still
        // occupy the codes.
        db.erp.connection().ExecuteDirect(QStringLiteral(
            "execute block as declare i integer = 1; begin "
            "while (i <= 99) do begin "
            "insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('28', lpad(:i, 2, '0'), 'X' || :i); "
            "i = i + 1; end end"));
    }
    // The grid rows as stored: "code=grid", in code order.
    QStringList storedGrids() {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(QStringLiteral("select COD_TA, DESC_TA from TABELA where NUM_TA = '28' and DESC_TA "
                                "not starting with 'X' order by COD_TA"));
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next())
            rows << q.Fields(0).AsString() + QLatin1Char('=') + q.Fields(1).AsString();
        return rows;
    }
    // The code of a box, applied and committed as a movement would.
    QString codeOf(const QString& range, const QString& sizes, const QString& pairs) {
        // Reopening before each lookup lets rows inserted since an earlier open be found, as
        // EachMovementReadsTheCodesAfresh relies on.
        gridCode.OpenGridCodes();
        TTransactionScope transaction(GetSistema().MainConnection());
        const QString code = gridCode.ObterCodigoGrade(range, sizes, pairs);
        // ApplyNewCode writes within the main connection's transaction, so only the Commit makes
        // the new row visible to storedGrids.
        gridCode.ApplyNewCode();
        transaction.Commit();
        return code;
    }

    SistemaOnDatabase db;
    TSizeRangeTable ranges;
    QObject window;
    // Depends on ranges and window, which are declared earlier and so are built before it.
    TSizeGridCode gridCode{ranges, &window, &GetSistema().MainConnection()};
    TScriptedDialogs dialogs;
};

TEST_F(SizeGridCodeTest, GridTextHasTwoDigitsPerRangeSizeUpToTheBoxsLargestSize) {
    struct Case {
        const char* what;
        QString range, sizes, pairs, grid;
    };
    // In a worked case, R1 with sizes "34 35 36" and counts "2 4 2" gives one field per range size
    // from 33 up to 36: 00, 02, 04, 02. For R8 with size "9", "10" sorts before "9" as text, so 8,
    // 9 and 10 give 00, 03, 00.
    const Case cases[] = {
        {"sizes inside the range", kRange, "34 35 36", "2 4 2", "00 02 04 02"},
        {"a count of zero counts as a missing size", kRange, "34 35 36", "2 0 2", "00 02 00 02"},
        {"the largest size is the last one with pairs", kRange, "34 35 36", "2 4 0", "00 02 04"},
        {"sizes beyond the range: the whole range", kRange, "41 42", "3 3", "00 00 00 00 00 00 00 00"},
        {"counts above 99 keep their digits", kRange, "33", "120", "120"},
        {"blank runs separate like one blank", kRange, " 34   35 ", " 01  10 ", "00 01 10"},
        {"sizes compare as texts, code by code", QStringLiteral("R8"), "9", "3", "00 03 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the grids makes "01" the first free code in every case.
        exec(QStringLiteral("delete from TABELA where NUM_TA = '28'"));
        EXPECT_EQ(codeOf(c.range, c.sizes, c.pairs), QStringLiteral("01"));
        EXPECT_EQ(storedGrids(), QStringList{QStringLiteral("01=") + c.grid});
    }
    EXPECT_TRUE(dialogs.Shown().isEmpty());
}

TEST_F(SizeGridCodeTest, AnEqualGridOrOneWithOnlyZeroCountsAfterItIsReused) {
    struct Case {
        const char* what;
        QVector<QPair<QString, QString>> stored;
        QString expected; // "01": no stored grid served, a new code was made
    };
    // The box always has the grid "00 02 04 02", since counts "02 04 02" read the same as "2 4 2",
    // so each case varies only the stored rows.
    const Case cases[] = {
        {"equal grid", {{"05", "00 02 04 02"}}, "05"},
        {"longer grid with zero counts", {{"07", "00 02 04 02 00 00"}}, "07"},
        {"a grid with another count ends the search", {{"07", "00 02 04 03"}}, "01"},
        {"a longer grid with counts after it is passed over",
         {{"03", "00 02 04 02 -1"}, {"07", "00 02 04 02 00"}},
         "07"},
        {"a longer grid with counts and nothing else", {{"03", "00 02 04 02 01"}}, "01"},
        {"a shorter grid is no match", {{"04", "00 02 04"}}, "01"},
        {"grids before the text are passed over", {{"04", "00 01 00 00 00"}, {"07", "00 02 04 02 00"}}, "07"},
        {"null descriptions are skipped", {{"02", QString()}, {"07", "00 02 04 02 00"}}, "07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from TABELA where NUM_TA = '28'"));
        for (const auto& [code, grid] : c.stored)
            addGrid(code, grid);
        EXPECT_EQ(codeOf(kRange, QStringLiteral("34 35 36"), QStringLiteral("02 04 02")), c.expected);
        TSQLQuery count(nullptr, &db.erp.connection());
        count.SetSQL(QStringLiteral("select count(*) from TABELA where NUM_TA = '28'"));
        count.Open();
        // The row count grows by one only when a new code was written, and "01" marks that case.
        EXPECT_EQ(count.Fields(0).AsInteger(), c.stored.size() + (c.expected == QLatin1String("01") ? 1 : 0));
    }
}

TEST_F(SizeGridCodeTest, NewCodesFollow01To99ThenTwoCharactersWithLettersIgnoringCase) {
    // With 01 to 99 taken, the next candidates are "00" and then "0A", because two-character codes
    // run through 0-9 and then A-Z.
    takeCodes01To99();
    EXPECT_EQ(codeOf(kRange, QStringLiteral("34"), QStringLiteral("1")), QStringLiteral("00"));
    EXPECT_EQ(codeOf(kRange, QStringLiteral("34"), QStringLiteral("2")), QStringLiteral("0A"));
    // The lower-case "0b" blocks "0B", which shows the check ignores case.
    addGrid(QStringLiteral("0b"), QStringLiteral("77"));
    EXPECT_EQ(codeOf(kRange, QStringLiteral("34"), QStringLiteral("3")), QStringLiteral("0C"))
        << "a stored lower-case code takes its upper-case candidate";
    EXPECT_EQ(storedGrids(), (QStringList{QStringLiteral("00=00 01"), QStringLiteral("0A=00 02"),
                                          QStringLiteral("0C=00 03"), QStringLiteral("0b=77")}));
}

TEST(FirstFreeGridCode, LongerCodesComeOnlyWhenEveryShorterOneIsTaken) {
    struct Case {
        const char* what;
        std::function<bool(const QString&)> taken;
        QString expected;
    };
    const Case cases[] = {
        {"nothing taken", [](const QString&) { return false; }, "01"},
        {"01 to 98 taken", [](const QString& c) { return c.size() == 2 && c != QLatin1String("99"); }, "99"},
        {"two digits taken",
         [](const QString& c) { return c.size() == 2 && c[1].isDigit() && c[0].isDigit(); }, "0A"},
        {"every two characters taken", [](const QString& c) { return c.size() == 2; }, "000"},
        {"up to ZZY taken",
         [](const QString& c) { return c.size() < 3 || (c.size() == 3 && c != QLatin1String("ZZZ")); },
         "ZZZ"},
        {"every three characters taken", [](const QString& c) { return c.size() <= 3; }, "0000"},
        {"everything taken", [](const QString&) { return true; }, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstFreeGridCode(c.taken), c.expected) << c.what;

    // The whole sequence: 01 to 99, then each length in character-code order.
    QStringList head; // the first 140 codes asked
    QString previous, last;
    int asked = 0, outOfOrder = 0;
    FirstFreeGridCode([&](const QString& code) {
        if (asked < 140)
            head << code;
        // The check starts at index 100 so that the fall from "99" back to "00" at index 99 counts
        // as no disorder.
        if (asked >= 100 && code.size() == previous.size() && !(previous < code))
            ++outOfOrder;
        previous = last = code;
        ++asked;
        return true;
    });
    // The count is 99 + 1296 + 46656 + 1679616 = 1727667 candidates, because "01" to "99" are
    // asked again among the two-character codes.
    EXPECT_EQ(asked, 99 + 36 * 36 + 36 * 36 * 36 + 36 * 36 * 36 * 36);
    EXPECT_EQ(head.mid(0, 3), (QStringList{"01", "02", "03"}));
    EXPECT_EQ(head.mid(98, 3), (QStringList{"99", "00", "01"}));
    // Index 99 holds "00", so index 108 holds "09", and the letters follow it.
    EXPECT_EQ(head.mid(99 + 9, 3), (QStringList{"09", "0A", "0B"}));
    // After "0Z", at index 134, the first character steps on to give "10".
    EXPECT_EQ(head.mid(99 + 35, 3), (QStringList{"0Z", "10", "11"}));
    EXPECT_EQ(last, QStringLiteral("ZZZZ"));
    EXPECT_EQ(outOfOrder, 0);
}

TEST_F(SizeGridCodeTest, AnUnknownRangeWarnsAndAnswersNoCode) {
    // "r1" and "R1 " are unknown too, because a range code must match exactly in case and trailing
    // blanks.
    for (const QString& range : {QStringLiteral("R9"), QStringLiteral("r1"), QStringLiteral("R1 ")}) {
        dialogs.ExpectMessage(QStringLiteral("Aviso"),
                              QStringLiteral("Numeracao \"%1\" nao localizada.").arg(range));
        EXPECT_EQ(codeOf(range, QStringLiteral("34"), QStringLiteral("1")), QString());
        EXPECT_EQ(dialogs.Shown().last().icon, TMsgIcon::Warning);
        EXPECT_EQ(dialogs.Shown().last().buttons, mbOK);
    }
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(storedGrids().isEmpty());
}

TEST_F(SizeGridCodeTest, TheSizeRangesAreReadOnceForTheirHoldersLife) {
    // The ranges are loaded here, so R2, added afterwards, stays unknown to this holder however
    // often codes are looked up.
    ranges.EnsureLoaded();
    addRange(QStringLiteral("R2"), QStringLiteral("20 21"));
    dialogs.ExpectMessage(QStringLiteral("Aviso"), QStringLiteral("Numeracao \"R2\" nao localizada."));
    EXPECT_EQ(codeOf(QStringLiteral("R2"), QStringLiteral("20"), QStringLiteral("1")), QString());

    // A new holder reads the ranges again and sees R2.
    TSizeRangeTable fresh;
    EXPECT_EQ(fresh.Sizes(QStringLiteral("R2")), std::optional<QString>(QStringLiteral("20 21")));
    EXPECT_EQ(fresh.Sizes(kRange), std::optional<QString>(kRangeSizes)) << "blanks around the sizes go";
}

TEST_F(SizeGridCodeTest, EachMovementReadsTheCodesAfresh) {
    gridCode.OpenGridCodes();
    addGrid(QStringLiteral("44"), QStringLiteral("00 02")); // another station's code
    // The code is found because codeOf opens the codes again after the insert.
    EXPECT_EQ(codeOf(kRange, QStringLiteral("34"), QStringLiteral("2")), QStringLiteral("44"));
}

TEST_F(SizeGridCodeTest, BadPairCountsRaiseAndAddNothing) {
    struct Case {
        QString sizes, pairs;
    };
    // The cases are a count that is not a number, fewer counts than sizes, a decimal count and no
    // counts at all.
    const Case cases[] = {{"34 35", "2 x"}, {"34 35", "2"}, {"34", "2.5"}, {"34", ""}};
    gridCode.OpenGridCodes();
    for (const Case& c : cases) {
        EXPECT_THROW(gridCode.ObterCodigoGrade(kRange, c.sizes, c.pairs), EConvertError)
            << c.sizes.toStdString() << " / " << c.pairs.toStdString();
        // Applying after a failed lookup must store nothing, which the final check confirms.
        gridCode.ApplyNewCode();
    }
    EXPECT_TRUE(storedGrids().isEmpty());
}

TEST_F(SizeGridCodeTest, ANewCodeIsWrittenOnlyInsideTheCallersTransaction) {
    TSQLConnection& main = GetSistema().MainConnection();
    gridCode.OpenGridCodes();
    main.StartTransaction();
    EXPECT_EQ(gridCode.ObterCodigoGrade(kRange, QStringLiteral("34"), QStringLiteral("2")),
              QStringLiteral("01"));
    // The lookup keeps the new code in memory only, and nothing is written until ApplyNewCode
    // runs.
    EXPECT_TRUE(storedGrids().isEmpty()) << "made in memory only";
    gridCode.ApplyNewCode();
    EXPECT_TRUE(main.InTransaction()) << "the apply joins the caller's transaction";
    EXPECT_TRUE(storedGrids().isEmpty()) << "not committed yet";
    main.Rollback();
    EXPECT_TRUE(storedGrids().isEmpty()) << "the rollback drops the code with the movement";

    // After the rollback "01" is free again, and this time the commit stores it.
    EXPECT_EQ(codeOf(kRange, QStringLiteral("34"), QStringLiteral("2")), QStringLiteral("01"));
    EXPECT_EQ(storedGrids(), QStringList{QStringLiteral("01=00 02")});
}

} // namespace
