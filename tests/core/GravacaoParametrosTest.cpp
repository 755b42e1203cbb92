// Saving a screen's parameters: one transaction, re-read before writing,
// change-log rows only for written changes.
#include "core/GravacaoParametros.h"

#include "core/Parametro.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/SistemaHome.h"

#include <gtest/gtest.h>

// Readable failures: texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Runs against a test database through SistemaOnDatabaseTest. The user is set to SUPORTE, the name
// that appears at the end of every change-log row checked below.
class GravacaoParametros : public SistemaOnDatabaseTest {
protected:
    GravacaoParametros() { s.SetUsuario(QStringLiteral("SUPORTE")); }

    // Another user's write, committed on its own connection.
    void outroUsuario(const QString& group, const QString& key, const QString& value) {
        // The query runs on db.erp's connection, not inside the transaction GravarParametros
        // opens. The "update or insert ... matching" statement overwrites the row for that group
        // and key, or creates it.
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(
            QStringLiteral("update or insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:G, :P, :V) "
                           "matching (GRUPO_PA, PARAM_PA)"));
        q.ParamByName(QStringLiteral("G")).setAsString(group);
        q.ParamByName(QStringLiteral("P")).setAsString(key);
        q.ParamByName(QStringLiteral("V")).setAsString(value);
        q.ExecSQL();
    }

    // A card as the dialog makes it: loaded from PARAM, then edited.
    TParametro& carregado(const QString& group, const QString& key) {
        // Cards are held through unique_ptr, so the reference returned below stays valid when the
        // vector grows. The list and the "FRMX" and "d" arguments are passed as they stand.
        cards.push_back(std::make_unique<TParametro>(group, key, QStringList(), QStringLiteral("FRMX"),
                                                     QStringLiteral("d")));
        TParametro& p = *cards.back();
        // The loaded value is what Carregar reads from PARAM now, and the edited value starts
        // equal to it. A card therefore counts as unedited until SetValor changes it, and
        // GravarParametros compares the loaded value with the row's current value to find
        // conflicts.
        p.SetValorCarregado(p.Carregar());
        p.SetValor(p.ValorCarregado());
        return p;
    }

    // Cards are passed in creation order. An empty result means no conflict was found; with
    // sobrescrever true, the conflicts found are still returned.
    QVector<TParamConflito> gravar(bool sobrescrever = false) {
        QVector<TParametro*> list;
        for (auto& c : cards)
            list << c.get();
        return GravarParametros(list, sobrescrever);
    }

    // "GROUP/KEY=value" of every PARAM row, sorted.
    QStringList param() {
        TSQLQuery q(nullptr, &db.erp.connection());
        // Only groups starting with T_ are listed, so rows the test database already holds do not
        // show.
        q.SetSQL(
            QStringLiteral("select GRUPO_PA, PARAM_PA, VALOR_PA from PARAM where GRUPO_PA starting with 'T_' "
                           "order by 1, 2"));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields(0).AsString() + '/' + q.Fields(1).AsString() + '=' + q.Fields(2).AsString();
        return out;
    }

    // "GROUP KEY: before -> after (user)" of every change-log row, in order.
    QStringList log() {
        TSQLQuery q(nullptr, &db.erp.connection());
        // Ordering by ID_LG gives the rows in the order they were written, which the expected
        // lists below rely on.
        q.SetSQL(QStringLiteral("select CHAVE_LG, ARQ_LG, CAMPO_LG, VRANT_LG, VRATU_LG, USUARIO_LG "
                                "from LOG_ALTERACOES order by ID_LG"));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << QStringLiteral("%1 %2 %3: %4 -> %5 (%6)")
                       .arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                            q.Fields(3).AsString(), q.Fields(4).AsString(), q.Fields(5).AsString());
        return out;
    }

    std::vector<std::unique_ptr<TParametro>> cards;
};

} // namespace

// NUNCA has no row and is loaded empty; it still gets a row with an empty value. SALVO is
// rewritten with "S" and not logged. Only EDITADO is logged, from an empty value to 12, which is
// why the expected text has two blanks after the colon.
TEST_F(GravacaoParametros, WritesEveryParameterAndLogsOnlyTheChangedOnes) {
    outroUsuario("T_G", "SALVO", "S");
    carregado("T_G", "NUNCA");
    carregado("T_G", "SALVO");
    carregado("T_G", "EDITADO").SetValor("12");
    EXPECT_TRUE(gravar().isEmpty());
    EXPECT_EQ(param(), (QStringList{"T_G/EDITADO=12", "T_G/NUNCA=", "T_G/SALVO=S"}))
        << "an unedited parameter gets its row too";
    EXPECT_EQ(log(), (QStringList{"T_G PARAM EDITADO:  -> 12 (SUPORTE)"}));
}

// A was loaded empty. Because its card is unedited, the other user's "dele" is kept rather than
// overwritten, and this is not a conflict.
TEST_F(GravacaoParametros, AValueAnotherUserChangedUnderAnUneditedCardIsLeftAlone) {
    carregado("T_G", "A");
    carregado("T_G", "B").SetValor("novo");
    outroUsuario("T_G", "A", "dele");
    EXPECT_TRUE(gravar().isEmpty());
    EXPECT_EQ(param(), (QStringList{"T_G/A=dele", "T_G/B=novo"}));
    EXPECT_EQ(log(), (QStringList{"T_G PARAM B:  -> novo (SUPORTE)"}));
}

// A is loaded as "antes", edited to "meu" and then changed underneath to "dele". The single
// conflict carries all four values, and the whole save is held back.
TEST_F(GravacaoParametros, AnEditedValueAnotherUserChangedIsAConflictAndNothingIsWrittenUnlessConfirmed) {
    outroUsuario("T_G", "A", "antes");
    carregado("T_G", "OUTRO").SetValor("x");
    carregado("T_G", "A").SetValor("meu");
    outroUsuario("T_G", "A", "dele");

    const QVector<TParamConflito> conflitos = gravar();
    ASSERT_EQ(conflitos.size(), 1);
    EXPECT_EQ(conflitos[0].chave, "A");
    EXPECT_EQ(conflitos[0].carregado, "antes");
    EXPECT_EQ(conflitos[0].atual, "dele");
    EXPECT_EQ(conflitos[0].editado, "meu");
    EXPECT_EQ(param(), (QStringList{"T_G/A=dele"})) << "not even the parameter without a conflict";
    EXPECT_TRUE(log().isEmpty());

    // Overwriting still returns the conflict but writes both cards. The logged "before" value of A
    // is "dele", the value read at save time, not the "antes" it was loaded with.
    EXPECT_EQ(gravar(true).size(), 1);
    EXPECT_EQ(param(), (QStringList{"T_G/A=meu", "T_G/OUTRO=x"}));
    EXPECT_EQ(log(), (QStringList{"T_G PARAM OUTRO:  -> x (SUPORTE)", "T_G PARAM A: dele -> meu (SUPORTE)"}))
        << "the log says what was really replaced";
}

TEST_F(GravacaoParametros, AFailedSaveWritesNothingAndLogsNothing) {
    // Makes writes of the FALHA key to PARAM fail. A's write, made earlier in the same
    // transaction, must be rolled back with it, and no transaction may be left open.
    InjectWriteFailure(db.erp.connection(), QStringLiteral("PARAM"),
                       QStringLiteral("new.PARAM_PA = 'FALHA'"));
    carregado("T_G", "A").SetValor("1");
    carregado("T_G", "FALHA").SetValor("2");
    EXPECT_THROW(gravar(), EDatabaseError);
    EXPECT_TRUE(param().isEmpty());
    EXPECT_TRUE(log().isEmpty());
    EXPECT_FALSE(s.MainConnection().InTransaction());
}

// One screen can hold two cards of one group and key.
TEST_F(GravacaoParametros, TwoCardsOfOneKeyKeepTheEditAndLogEachWrite) {
    // Two cards for one key. The edited first card's "primeiro" survives, because the unedited
    // second card does not write its loaded value over it.
    carregado("T_G", "K").SetValor("primeiro");
    carregado("T_G", "K");
    EXPECT_TRUE(gravar().isEmpty());
    EXPECT_EQ(param(), (QStringList{"T_G/K=primeiro"})) << "the unedited card does not undo the edited one";

    cards.clear();
    // Both cards are loaded as "primeiro" and both are edited, so both are written in order. Each
    // log row's "before" is the value the previous write left; mid(1) skips the row from the first
    // save.
    carregado("T_G", "K").SetValor("a");
    carregado("T_G", "K").SetValor("b");
    EXPECT_TRUE(gravar().isEmpty());
    EXPECT_EQ(param(), (QStringList{"T_G/K=b"})) << "the later card last";
    EXPECT_EQ(log().mid(1),
              (QStringList{"T_G PARAM K: primeiro -> a (SUPORTE)", "T_G PARAM K: a -> b (SUPORTE)"}));
}

// Values of SENHA and PROXY_PASS are masked as eight asterisks on both sides of the log row, while
// an empty "before" stays empty. PARAM itself holds the real values.
TEST_F(GravacaoParametros, APasswordIsLoggedMasked) {
    outroUsuario("T_SMTP", "SENHA", "velha");
    carregado("T_SMTP", "SENHA").SetValor("nova");
    carregado("T_SMTP", "PROXY_PASS").SetValor("p");
    EXPECT_TRUE(gravar().isEmpty());
    EXPECT_EQ(param(), (QStringList{"T_SMTP/PROXY_PASS=p", "T_SMTP/SENHA=nova"}));
    EXPECT_EQ(log(), (QStringList{"T_SMTP PARAM SENHA: ******** -> ******** (SUPORTE)",
                                  "T_SMTP PARAM PROXY_PASS:  -> ******** (SUPORTE)"}));
}
