// The generic search's description and statement: the pure rules first,
// then the same searches run on a real database.

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/SQLQuery.h"
#include "search/FindSearch.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDate>
#include <QDir>
#include <QFile>

using namespace Search;

namespace {

// Tests the generic search rules, first as pure functions and then on a database. ParseFieldList
// reads a list of Caption[column:TYPE|width]= entries. MontarCondicao turns the chosen field and
// the typed text into statement lines, a connector, a problem and a value bound to :TEXTO.
// PrepararConsulta applies the same rules to a live query. kCustomers puts its field list in the
// first line and its statement in the rest; build parses that first line and fills a request, so
// each case only states field, text and flags. FindOnDatabaseTest seeds customers and lots and
// runs catalogue entries chosen by field caption.
const TPesquisa kCustomers = {QStringLiteral("Nome[nome_CL:STR]=Código[cod_CL:INT|60]=Desde[data_cl:TIM]=Rep["
                                             "nome_re:COT]=Linha[DESCLINHATP:STR]="),
                              QStringLiteral("SELECT cod_CL, nome_CL"), QStringLiteral("FROM CLIENTE")};

// comWhere makes the connector AND even when no line contains WHERE, as
// ConnectorAndPlaceOfTheCondition shows. value(0) gives an empty string for an empty pesquisa
// instead of indexing out of range.
TFindStatement build(const TPesquisa& pesquisa, int field, const QString& text, bool sub = false,
                     bool comWhere = false) {
    TFindRequest request;
    request.field = field;
    request.text = text;
    request.subProcura = sub;
    request.comWhere = comWhere;
    return MontarCondicao(pesquisa, ParseFieldList(pesquisa.value(0)), request);
}

} // namespace

TEST(FindDescriptionTest, FieldListEntriesWithWidthsAndMalformedText) {
    // A lower-case type is upper-cased (int gives INT). An entry without a type or with an unknown
    // type such as XYZ is dropped, and a width that is not a number becomes 0, so six entries give
    // four fields.
    const QVector<TFindField> fields = ParseFieldList(QStringLiteral(
        "Nome[nome_CL:STR]=Código[cod_CL:int|60]=Ruim[sem_tipo]=Outro[x:XYZ]=Data[dt:TIM|abc]=Fim[fim:COT]"));
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0].caption, QStringLiteral("Nome"));
    EXPECT_EQ(fields[0].column, QStringLiteral("nome_CL"));
    EXPECT_EQ(fields[0].type, QStringLiteral("STR"));
    EXPECT_EQ(fields[0].width, 0);
    EXPECT_EQ(fields[1].type, QStringLiteral("INT"));
    EXPECT_EQ(fields[1].width, 60);
    EXPECT_EQ(fields[2].caption, QStringLiteral("Data"));
    EXPECT_EQ(fields[2].width, 0);
    EXPECT_EQ(fields[3].column, QStringLiteral("fim")); // the last entry may lack its "="
    // Each of these strings, from empty text to an unclosed bracket, must give no field at all.
    for (const char* broken : {"", "[", "Nome[", "Nome]x:STR[", "[:STR]=", "=====", "Nome[a:STR"})
        EXPECT_TRUE(ParseFieldList(QLatin1String(broken)).isEmpty()) << broken;
}

TEST(FindStatementTest, ConditionsBindTheTypedText) {
    // Each case gives a field index into kCustomers, the typed text, the substring flag, the
    // condition line, the bound value and the ORDER BY line. Worked rules: a substring search
    // wraps the text in %. A text that already holds % switches to LIKE with a trailing % ("a%la"
    // gives "a%la%"). "00123" binds the integer 123. "31/12/2026" binds that date. COT on nome_re
    // compares b.nome_re. DESCLINHATP filters and orders by T.DESC_TA.
    const struct {
        int field;
        const char* text;
        bool sub;
        const char* condition; // the line inserted, empty: none
        QVariant value;
        const char* order;
    } cases[] = {
        {0, "", false, "", {}, "ORDER BY nome_CL"},
        {0, "d'avila", false, "WHERE UPPER(nome_CL) STARTING WITH UPPER(:TEXTO)", QStringLiteral("d'avila"),
         "ORDER BY nome_CL"},
        {0, "avila", true, "WHERE UPPER(nome_CL) LIKE UPPER(:TEXTO)", QStringLiteral("%avila%"),
         "ORDER BY nome_CL"},
        {0, "a%la", false, "WHERE UPPER(nome_CL) LIKE UPPER(:TEXTO)", QStringLiteral("a%la%"),
         "ORDER BY nome_CL"},
        {1, "00123", false, "WHERE cod_CL = :TEXTO", qint64(123), "ORDER BY cod_CL"},
        {2, "31/12/2026", false, "WHERE data_cl = :TEXTO", QDate(2026, 12, 31), "ORDER BY data_cl"},
        {3, "sil", false, "WHERE UPPER(b.nome_re) STARTING WITH UPPER(:TEXTO)", QStringLiteral("sil"),
         "ORDER BY nome_re"},
        {4, "q", true, "WHERE UPPER(T.DESC_TA) LIKE UPPER(:TEXTO)", QStringLiteral("%q%"),
         "ORDER BY T.DESC_TA"},
    };
    for (const auto& c : cases) {
        const TFindStatement s = build(kCustomers, c.field, QLatin1String(c.text), c.sub);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(s.problem, TFindProblem::None);
        QStringList expected = {QStringLiteral("SELECT cod_CL, nome_CL"), QStringLiteral("FROM CLIENTE")};
        // An empty condition means nothing is expected between the FROM line and the ORDER BY.
        if (*c.condition)
            expected << QLatin1String(c.condition);
        expected << QLatin1String(c.order);
        EXPECT_EQ(s.lines, expected);
        // hasValue must be true exactly when a condition line exists, that is, when :TEXTO is
        // bound.
        EXPECT_EQ(s.hasValue, *c.condition != 0);
        EXPECT_EQ(s.value, c.value);
        // The check is skipped for the empty text, which every line would trivially contain.
        for (const QString& line : s.lines) // the typed text never enters the statement
            EXPECT_FALSE(*c.text && line.contains(QLatin1String(c.text), Qt::CaseInsensitive))
                << line.toStdString();
    }
    // COT on any other column compares d.nome_re.
    const TPesquisa other = {QStringLiteral("Rep[apelido:COT]="), QStringLiteral("select 1"),
                             QStringLiteral("from x")};
    // value(2) is the line after SELECT and FROM; if it is missing it returns an empty string, so
    // the comparison fails instead of crashing.
    EXPECT_EQ(build(other, 0, QStringLiteral("a")).lines.value(2),
              QStringLiteral("WHERE UPPER(d.nome_re) STARTING WITH UPPER(:TEXTO)"));
}

TEST(FindStatementTest, TextsThatCannotBeConditions) {
    // Not a number: nothing added, not even the order.
    TFindStatement s = build(kCustomers, 1, QStringLiteral("12a"));
    EXPECT_EQ(s.problem, TFindProblem::NotNumeric);
    // mid(1) drops the field list, so the statement is exactly the unchanged SELECT and FROM.
    EXPECT_EQ(s.lines, kCustomers.mid(1));
    EXPECT_FALSE(s.hasValue);
    // Not a date: ordered, unfiltered.
    s = build(kCustomers, 2, QStringLiteral("31/02/2026"));
    EXPECT_EQ(s.problem, TFindProblem::InvalidDate);
    EXPECT_EQ(s.lines.last(), QStringLiteral("ORDER BY data_cl"));
    EXPECT_EQ(s.lines.size(), 3);
    // No entry chosen: the bare statement.
    s = build(kCustomers, -1, QStringLiteral("x"));
    EXPECT_EQ(s.lines, kCustomers.mid(1));
    // These are the texts the dialogs show for each problem;
    // NonNumericTextListsEveryRowWithTheMessage expects the first one.
    EXPECT_EQ(ProblemText(TFindProblem::NotNumeric), QStringLiteral("Você deve fornecer valores numéricos."));
    EXPECT_EQ(ProblemText(TFindProblem::InvalidDate), QStringLiteral("A data fornecida não é válida."));
}

TEST(FindStatementTest, ConnectorAndPlaceOfTheCondition) {
    const QString fields = QStringLiteral("Lote[lote_po:STR]=");
    // A WHERE before the condition, in any case and line, makes it AND.
    EXPECT_EQ(
        build({fields, QStringLiteral("SELECT DESC_TA"), QStringLiteral("FROM TABELA where NUM_TA = '10'")},
              0, QStringLiteral("a"))
            .connector,
        QStringLiteral("AND"));
    // A WHERE on a line of its own, after FROM, also counts.
    EXPECT_EQ(
        build({fields, QStringLiteral("select a"), QStringLiteral("from b"), QStringLiteral("WHERE c = 1")},
              0, QStringLiteral("a"))
            .connector,
        QStringLiteral("AND"));
    // comWhere with an empty text and no WHERE anywhere still yields AND.
    EXPECT_EQ(
        build({fields, QStringLiteral("select a"), QStringLiteral("from b")}, 0, {}, false, true).connector,
        QStringLiteral("AND"));
    // A column merely named like the word does not count.
    EXPECT_EQ(build({fields, QStringLiteral("select nowhere_x"), QStringLiteral("from b")}, 0, {}).connector,
              QStringLiteral("WHERE"));
    // The condition goes before GROUP BY, the order last.
    const TFindStatement s =
        build({fields, QStringLiteral("select p.lote_po"), QStringLiteral("from programacao p"),
               QStringLiteral("group by p.lote_po")},
              0, QStringLiteral("L1"));
    // The condition uses the bare column from the field list rather than p.lote_po, and it lands
    // between FROM and GROUP BY; the ORDER BY comes after the grouping.
    EXPECT_EQ(s.lines,
              (QStringList{QStringLiteral("select p.lote_po"), QStringLiteral("from programacao p"),
                           QStringLiteral("WHERE UPPER(lote_po) STARTING WITH UPPER(:TEXTO)"),
                           QStringLiteral("group by p.lote_po"), QStringLiteral("ORDER BY lote_po")}));
}

// The same searches on a real database.
class FindOnDatabaseTest : public SistemaOnDatabaseTest {
protected:
    // Three customers, one name with an apostrophe and one with a percent sign, and three lots,
    // two of which share L10 so that the grouped lot search folds them into one row.
    FindOnDatabaseTest() {
        exec(QStringLiteral(
            "insert into CLIENTE (COD_CL, NOME_CL, CIDADE_CL) values (123, 'D''AVILA CALCADOS', "
            "'Franca')"));
        exec(QStringLiteral(
            "insert into CLIENTE (COD_CL, NOME_CL, CIDADE_CL) values (7, 'Davi Couros', 'Birigui')"));
        exec(QStringLiteral(
            "insert into CLIENTE (COD_CL, NOME_CL, CIDADE_CL) values (8, 'Sapatos 100%', 'Franca')"));
        exec(QStringLiteral("insert into PROGRAMACAO (NUM_PO, LOTE_PO) values ('000001', 'L10')"));
        exec(QStringLiteral("insert into PROGRAMACAO (NUM_PO, LOTE_PO) values ('000002', 'L10')"));
        exec(QStringLiteral("insert into PROGRAMACAO (NUM_PO, LOTE_PO) values ('000003', 'M20')"));
    }

    // The first column of every row the catalogue entry's search gives.
    QStringList run(int entry, const QString& caption, const QString& text, bool sub = false) {
        // No user is logged in in this fixture; the dereference assumes the entry exists.
        const TFindCatalogueEntry e = *CatalogueEntryForUser(entry);
        const QVector<TFindField> fields = ParseFieldList(e.pesquisa[0]);
        TFindRequest request;
        // FieldByCaption turns the caption a test names into the field index the request needs.
        request.field = FieldByCaption(fields, caption);
        request.text = text;
        request.subProcura = sub;
        TSQLQuery query(nullptr, CatalogueConnection(e));
        // The statement dump is named after this object; ApostrophesAndWildcardsAreData reads it
        // back from SQL/sqlProcura.sql.
        query.setObjectName(QStringLiteral("sqlProcura"));
        PrepararConsulta(query, e.pesquisa, fields, request);
        query.Open();
        QStringList rows;
        // 1 % FieldCount picks column 1, or column 0 again when the statement has a single column,
        // which is why the lot search gives "L10|L10".
        for (; !query.Eof(); query.Next())
            rows << query.Fields(0).AsString() + QLatin1Char('|') +
                        query.Fields(1 % query.FieldCount()).AsString();
        return rows;
    }
};

TEST_F(FindOnDatabaseTest, ApostrophesAndWildcardsAreData) {
    TScriptedDialogs noBox;
    // Upper-casing both sides lets "d'avila" match D'AVILA CALCADOS by prefix.
    EXPECT_EQ(run(0, QStringLiteral("Nome"), QStringLiteral("d'avila")), QStringList{"123|D'AVILA CALCADOS"});
    // Text shaped like a statement is only a value: it matches no row, raises no error, and the
    // later searches still find every customer.
    EXPECT_EQ(run(0, QStringLiteral("Nome"), QStringLiteral("'; drop table CLIENTE; --"), true),
              QStringList());
    // "DAVI" does not match D'AVILA, because the apostrophe is part of the compared name.
    EXPECT_EQ(run(0, QStringLiteral("Nome"), QStringLiteral("DAVI")), QStringList{"7|Davi Couros"});
    EXPECT_EQ(run(0, QStringLiteral("Nome"), QStringLiteral("couros"), true), QStringList{"7|Davi Couros"});
    // An empty text adds no condition and lists all three customers.
    EXPECT_EQ(run(0, QStringLiteral("Nome"), QStringLiteral("")),
              (QStringList{"123|D'AVILA CALCADOS", "7|Davi Couros", "8|Sapatos 100%"}));
    // The leading zero is dropped when "0123" converts to 123.
    EXPECT_EQ(run(0, QStringLiteral("Código"), QStringLiteral("0123")), QStringList{"123|D'AVILA CALCADOS"});
    // The "fr" prefix matches both customers from Franca.
    EXPECT_EQ(run(0, QStringLiteral("Cidade"), QStringLiteral("fr")).size(), 2);

    // The statement dump keeps the marker, never the text.
    const QString dump = QDir(db.home.path()).filePath(QStringLiteral("SQL/sqlProcura.sql"));
    // This run writes the dump that is checked below.
    run(0, QStringLiteral("Nome"), QStringLiteral("d'avila"));
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << dump.toStdString();
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(QLatin1String(":TEXTO"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QLatin1String("avila"), Qt::CaseInsensitive)) << written.toStdString();
}

TEST_F(FindOnDatabaseTest, NonNumericTextListsEveryRowWithTheMessage) {
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage({}, QStringLiteral("Você deve fornecer valores numéricos."));
    // The non-numeric text is dropped, so all three rows come back after the message.
    EXPECT_EQ(run(0, QStringLiteral("Código"), QStringLiteral("12x")).size(), 3);
    // No expectation is left, so the message was shown.
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(FindOnDatabaseTest, LotSearchFiltersBeforeItsGrouping) {
    TScriptedDialogs noBox;
    // "l1" upper-cased matches only L10, and the grouping folds its two lots into one row.
    EXPECT_EQ(run(8, QStringLiteral("Lote"), QStringLiteral("l1")), QStringList{"L10|L10"});
    EXPECT_EQ(run(8, QStringLiteral("Lote"), QStringLiteral("")), (QStringList{"L10|L10", "M20|M20"}));
}
