// The generic search's catalogue: every entry's statement runs on the
// schema, by every one of its fields; the branch entries follow the user.

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "search/FindSearch.h"
#include "tests/fixtures/SistemaHome.h"

using namespace Search;

namespace {

// Tests the search catalogue: which entry numbers exist, what caption, field list and database
// flag some entries carry, which connector a condition gets, and how branch codes end up in an
// entry's last line. The pure tests call CatalogueEntry with an explicit code list. The database
// tests go through CatalogueEntryForUser, which takes its codes from whoever is logged in on the
// system context. Each query is then built with ParseFieldList and PrepararConsulta and opened on
// the connection CatalogueConnection picks. execOn runs a statement on a connection other than the
// one the fixture's exec uses, here the access database.
void execOn(TSQLConnection& connection, const char* sql) {
    TSQLQuery query(nullptr, &connection);
    query.SetSQL(QLatin1String(sql));
    query.ExecSQL();
}

} // namespace

TEST(FindCatalogueTest, NumbersOutsideTheCatalogueAndTheEmptyEntry) {
    // Number 5 is skipped in the loop below, so it is a gap inside the range; the other three
    // numbers are expected to fall outside it.
    for (int number : {-1, 5, 43, 1000}) {
        EXPECT_FALSE(CatalogueEntry(number, {})) << number;
    }
    // Every number in the range except 5 must give an entry, even with an empty code list.
    for (int number = kFirstCatalogueEntry; number <= kLastCatalogueEntry; ++number) {
        if (number != 5) {
            EXPECT_TRUE(CatalogueEntry(number, {})) << number;
        }
    }
}

TEST(FindCatalogueTest, CaptionsFieldListsAndBranchLines) {
    // The dereference relies on entry 0 existing, as the test above requires.
    const TFindCatalogueEntry customers = *CatalogueEntry(0, {});
    EXPECT_EQ(customers.caption, QStringLiteral("Procura por cliente"));
    EXPECT_EQ(customers.pesquisa[0],
              QStringLiteral("Nome[nome_CL:STR]=CNPJ/CPF[cgc_CL:STR]=Cidade[cidade_CL:STR]="
                             "UF[UF_CL:STR]=Rua[rua_CL:STR]=Código[cod_CL:INT]="));
    // left(24) compares only the first field description of entry 4.
    EXPECT_EQ(CatalogueEntry(4, {})->pesquisa[0].left(24), QStringLiteral("Transportadora[nome:STR]"));
    EXPECT_EQ(CatalogueEntry(6, {})->caption, QStringLiteral("Procura por Gerente"));
    EXPECT_EQ(CatalogueEntry(14, {})->caption, QStringLiteral("Pesquisa por Ação de Manutenção Preventiva."));
    // This flag makes CatalogueConnection pick the access database; entry 13 is the users search
    // exercised in UsersComeFromTheAccessDatabase.
    EXPECT_TRUE(CatalogueEntry(13, {})->accessDatabase);
    EXPECT_FALSE(CatalogueEntry(12, {})->accessDatabase);
    EXPECT_EQ(CatalogueEntry(39, {})->pesquisa.last(), QStringLiteral("where as_cc = 'A'"));

    // Entry 20 without restriction: two lines, filtered with WHERE.
    const TFindCatalogueEntry branches = *CatalogueEntry(20, {});
    // The count includes pesquisa[0], the field list, so only two statement lines remain and
    // neither has a WHERE yet.
    EXPECT_EQ(branches.pesquisa.size(), 3);
    TFindRequest request;
    request.field = 1;
    request.text = QStringLiteral("MATRIZ");
    EXPECT_EQ(MontarCondicao(branches.pesquisa, ParseFieldList(branches.pesquisa[0]), request).connector,
              QStringLiteral("WHERE"));
    // Entry 18 filters in its FROM line: AND.
    const TFindCatalogueEntry lasts = *CatalogueEntry(18, {});
    request.field = 0;
    // The same request is reused: only the field changes, and the text stays "MATRIZ".
    EXPECT_EQ(MontarCondicao(lasts.pesquisa, ParseFieldList(lasts.pesquisa[0]), request).connector,
              QStringLiteral("AND"));

    // Branch codes are quoted literals.
    const QStringList codes = {QStringLiteral("1"), QStringLiteral("O'B")};
    // Each code is quoted and its apostrophes are doubled, so O'B becomes 'O''B'. Entry 20's line
    // opens with WHERE, entry 15's with AND, and both end in a space.
    EXPECT_EQ(CatalogueEntry(20, codes)->pesquisa.last(), QStringLiteral("WHERE COD_FI IN ('1', 'O''B') "));
    EXPECT_EQ(CatalogueEntry(15, codes)->pesquisa.last(), QStringLiteral("AND FILIAL_CO IN ('1', 'O''B') "));
}

// An empty subclass, so these tests get the exec, db and s members of SistemaOnDatabaseTest.
class FindCatalogueOnDatabaseTest : public SistemaOnDatabaseTest {};

TEST_F(FindCatalogueOnDatabaseTest, EveryEntryRunsByEveryField) {
    TScriptedDialogs noBox;
    for (int number = kFirstCatalogueEntry; number <= kLastCatalogueEntry; ++number) {
        // Gaps such as 5 give no entry and are skipped.
        const std::optional<TFindCatalogueEntry> entry = CatalogueEntryForUser(number);
        if (!entry)
            continue;
        // The first line of an entry is its field list; if it parsed to nothing the entry could
        // not be searched at all, hence the assert.
        const QVector<TFindField> fields = ParseFieldList(entry->pesquisa[0]);
        ASSERT_FALSE(fields.isEmpty()) << number;
        for (int field = 0; field < fields.size(); ++field)
            for (bool sub : {false, true}) {
                TFindRequest request;
                request.field = field;
                // INT fields get "1" so the number converts. Every other type gets "A'", which
                // puts an apostrophe through each textual condition; a TIM field treats it as an
                // invalid date and stays unfiltered.
                request.text =
                    fields[field].type == QLatin1String("INT") ? QStringLiteral("1") : QStringLiteral("A'");
                // Both the prefix form and the substring form run for every field.
                request.subProcura = sub;
                TSQLQuery query(nullptr, CatalogueConnection(*entry));
                PrepararConsulta(query, entry->pesquisa, fields, request);
                try {
                    // A failure is recorded with the entry number, field caption, database message
                    // and SQL text, and the loop goes on with the remaining fields.
                    query.Open();
                } catch (const Exception& e) {
                    ADD_FAILURE() << "entry " << number << " by " << fields[field].caption.toStdString()
                                  << ": " << e.message().toStdString() << "\n"
                                  << query.SQLText().toStdString();
                }
            }
    }
}

TEST_F(FindCatalogueOnDatabaseTest, UsersComeFromTheAccessDatabase) {
    // Two users; only ANA begins with "AN" once both sides are upper-cased.
    execOn(db.access.connection(), "insert into USUARIOS (NOME_US) values ('ANA')");
    execOn(db.access.connection(), "insert into USUARIOS (NOME_US) values ('BETO')");
    // No user is logged in here, so the entry carries no branch restriction.
    const TFindCatalogueEntry users = *CatalogueEntryForUser(13);
    TFindRequest request;
    request.field = 0;
    request.text = QStringLiteral("an");
    TSQLQuery query(nullptr, CatalogueConnection(users));
    PrepararConsulta(query, users.pesquisa, ParseFieldList(users.pesquisa[0]), request);
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.Fields(0).AsString(), QStringLiteral("ANA"));
}

TEST_F(FindCatalogueOnDatabaseTest, BranchEntriesShowOnlyTheUsersBranches) {
    exec(QStringLiteral("insert into FILIAL (COD_FI, NOME_FI) values (1, 'MATRIZ')"));
    exec(QStringLiteral("insert into FILIAL (COD_FI, NOME_FI) values (2, 'FILIAL NORTE')"));
    exec(QStringLiteral("insert into FILIAL (COD_FI, NOME_FI) values (3, 'FILIAL SUL')"));
    // ANA is tied to branches 3 and 1 only, so branch 2 must disappear once she logs in.
    execOn(db.access.connection(), "insert into FILIAL_USUARIOS values ('ANA', 3)");
    execOn(db.access.connection(), "insert into FILIAL_USUARIOS values ('ANA', 1)");
    // The lambda rebuilds entry 20 on every call so that it picks up whichever user is logged in
    // at that moment.
    const auto names = [](const QString& text) {
        const TFindCatalogueEntry branches = *CatalogueEntryForUser(20);
        TFindRequest request;
        request.field = 1;
        request.text = text;
        TSQLQuery query(nullptr, CatalogueConnection(branches));
        PrepararConsulta(query, branches.pesquisa, ParseFieldList(branches.pesquisa[0]), request);
        query.Open();
        QStringList result;
        for (; !query.Eof(); query.Next())
            result << query.FieldByName(QStringLiteral("NOME_FI")).AsString();
        return result;
    };
    EXPECT_EQ(names({}).size(), 3); // nobody logged in: no restriction
    // From now on, entry 20's last line limits COD_FI to ANA's codes.
    s.SetUsuario(QStringLiteral("ANA"));
    // The rows come ordered by the chosen field's column, so FILIAL SUL comes before MATRIZ.
    EXPECT_EQ(names({}), (QStringList{QStringLiteral("FILIAL SUL"), QStringLiteral("MATRIZ")}));
    // "filial" matches both FILIAL rows without regard to case, but FILIAL NORTE is excluded by
    // the branch restriction.
    EXPECT_EQ(names(QStringLiteral("filial")), QStringList{QStringLiteral("FILIAL SUL")});
}
