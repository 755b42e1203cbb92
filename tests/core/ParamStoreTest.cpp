/*
 * Exercises the PARAM group/key store through the TSistema from GetSistema on a test database, and
 * reads rows back with direct SQL to check what was stored. The tests cover missing, null and
 * non-integer values, and one row per key for writes made inside the caller's transaction. They
 * also cover error boxes when the table is missing, account-code formatting with its kept format,
 * and the widths of the change-log columns.
 */
#include "core/ParamStore.h"

#include "core/Dialogs.h"
#include "core/Parametro.h"
#include "core/Sistema.h"
#include "core/UDmLog.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/SistemaHome.h"

#include <gtest/gtest.h>

namespace {

class ParamStoreTest : public ::testing::Test {
protected:
    // extraSettings is settings-file text given to SistemaOnDatabase; derived fixtures use it to
    // add a Formato key.
    explicit ParamStoreTest(const QString& extraSettings = {}) : db(extraSettings) {}

    void exec(const QString& sql) {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // PARAM rows of a key as "value" texts ("<null>" for null), in no order.
    QStringList rows(const QString& group, const QString& key) {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(QStringLiteral("select VALOR_PA from PARAM where GRUPO_PA = :G and PARAM_PA = :P"));
        q.ParamByName(QStringLiteral("G")).setAsString(group);
        q.ParamByName(QStringLiteral("P")).setAsString(key);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << (q.Fields(0).IsNull() ? QStringLiteral("<null>") : q.Fields(0).AsString());
        return out;
    }

    struct LogRow {
        QString chave, arq, campo, usuario, vrAnt, vrAtu;
        QDateTime data;
    };
    // Returns every change-log row ordered by ID_LG. DATA_LG stays a date-time so it can be
    // compared with the server time.
    QVector<LogRow> logRows() {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(QStringLiteral("select CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, VRANT_LG, VRATU_LG, DATA_LG "
                                "from LOG_ALTERACOES order by ID_LG"));
        q.Open();
        QVector<LogRow> out;
        for (; !q.Eof(); q.Next())
            out << LogRow{q.Fields(0).AsString(),  q.Fields(1).AsString(), q.Fields(2).AsString(),
                          q.Fields(3).AsString(),  q.Fields(4).AsString(), q.Fields(5).AsString(),
                          q.Fields(6).AsDateTime()};
        return out;
    }

    SistemaOnDatabase db;
    // Declared after db, so GetSistema runs only once the database fixture exists, because members
    // initialize in declaration order.
    TSistema& s = GetSistema();
};

} // namespace

TEST_F(ParamStoreTest, MissingRowsAndNullValuesReadAsEmptyText) {
    exec(QStringLiteral("insert into PARAM values ('G', 'NULO', null)"));
    exec(QStringLiteral("insert into PARAM values ('G', 'VALOR', ' Com Blanks ')"));
    // A missing key and a null value give the same empty result, so a caller cannot tell them
    // apart.
    EXPECT_EQ(s.ReadParam(QStringLiteral("G"), QStringLiteral("FALTA")), QString());
    EXPECT_EQ(s.ReadParam(QStringLiteral("G"), QStringLiteral("NULO")), QString());
    EXPECT_EQ(s.ReadParam(QStringLiteral("G"), QStringLiteral("VALOR")), QStringLiteral(" Com Blanks "))
        << "the value as stored";
    EXPECT_EQ(s.ReadParam(QStringLiteral("g"), QStringLiteral("valor")), QString())
        << "group and key as written";
}

TEST_F(ParamStoreTest, ReadParamIntGivesZeroForAnythingButAnInteger) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{" 12 ", 12}, {"12a", 0}, {"", 0}, {"-3", -3}, {"1.5", 0}, {"99999999999", 0}};
    // Each case overwrites the same key and relies on one row per key. Blanks around an integer
    // are accepted (" 12 " gives 12). Trailing letters, a decimal point or a value beyond the int
    // range give 0.
    for (const Case& c : cases) {
        s.WriteParam(QStringLiteral("NUM"), QStringLiteral("K"), QLatin1String(c.value));
        EXPECT_EQ(s.ReadParamInt(QStringLiteral("NUM"), QStringLiteral("K")), c.expected)
            << '"' << c.value << '"';
    }
    EXPECT_EQ(s.ReadParamInt(QStringLiteral("NUM"), QStringLiteral("FALTA")), 0);
}

TEST_F(ParamStoreTest, WriteParamKeepsOneRowPerKey) {
    s.WriteParam(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("ALERTA_SONORO"), QStringLiteral("S"));
    s.WriteParam(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("ALERTA_SONORO"), QStringLiteral("N"));
    s.WriteParam(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("OUTRO"), QString());
    // The second write replaces S with N rather than adding a row. An empty value is still stored
    // as a row, with empty text rather than null.
    EXPECT_EQ(rows(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("ALERTA_SONORO")), QStringList{"N"});
    EXPECT_EQ(rows(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("OUTRO")), QStringList{QString()});
}

TEST_F(ParamStoreTest, WriteParamJoinsTheCallersTransaction) {
    {
        // The scope ends without a commit, and the rollback also removes the PARAM row, so
        // WriteParam does not commit on its own.
        TTransactionScope scope(s.MainConnection());
        s.WriteParam(QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("1"));
    } // rolled back
    EXPECT_TRUE(rows(QStringLiteral("T"), QStringLiteral("K")).isEmpty());
}

TEST(ParamStore, ADatabaseErrorIsShownAndRaisedAgain) {
    TempDatabase empty; // no PARAM table
    TScriptedDialogs dialogs;
    // Each read must show its box and then rethrow. TScriptedDialogs consumes the expected boxes,
    // so a Pending() of 0 proves both read calls showed exactly one.
    dialogs.ExpectMessage(
        QStringLiteral("Erro"),
        QStringLiteral("Erro ao abrir a tabela PARAM\rVerifique a Conexão com o Banco de Dados."));
    EXPECT_THROW(ParamStore::ReadParam(empty.connection(), QStringLiteral("G"), QStringLiteral("K")),
                 EDatabaseError);
    dialogs.ExpectMessage(QStringLiteral("Erro"));
    EXPECT_THROW(ParamStore::ReadParamInt(empty.connection(), QStringLiteral("G"), QStringLiteral("K")),
                 EDatabaseError);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_THROW(
        ParamStore::WriteParam(empty.connection(), QStringLiteral("G"), QStringLiteral("K"), QString()),
        EDatabaseError)
        << "no box of its own (a box would fail this strict responder)";
}

TEST(ParamStore, FormatAccountCodeInsertsADotBetweenLevels) {
    struct Case {
        const char* format;
        const char* code;
        const char* expected;
    };
    // Each digit pair is a level width, so 0102 means widths 1 and 2: 12345 becomes 1.23 and the
    // rest is cut. A short code fills the levels it can, so 1234 on 01020304 gives 1.23.4. ERRO, a
    // zero width, a non-digit or a code already holding a dot return the code as is. An empty
    // format gives empty text. A trailing half pair is dropped, so 010 cuts 123 to 1. A code that
    // fits in the first level gets no dot.
    const Case cases[] = {
        {"0102", "12345", "1.23"},  {"01020304", "1234", "1.23.4"},
        {"ERRO", "12345", "12345"}, {"0102", "12.3", "12.3"},
        {"0102", "", ""},           {"0100", "123", "123"},
        {"010003", "1234", "1234"}, {"", "123", ""},
        {"01-1", "123", "123"},     {"010", "123", "1"},
        {"0305", "12", "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamStore::FormatAccountCode(QLatin1String(c.code), QLatin1String(c.format)),
                  QLatin1String(c.expected))
            << c.format << " " << c.code;
}

TEST_F(ParamStoreTest, AccountFormatIsSeededFromTheSettingsFileAndStored) {
    // With no PARAM row and no Formato key, the format becomes ERRO and is written to
    // CONTA_CONTABIL/FORMATO. The later update is not seen, because the value is kept after the
    // first read.
    EXPECT_EQ(s.AccountFormat(), QStringLiteral("ERRO")) << "no row, no Formato key";
    EXPECT_EQ(rows(QStringLiteral("CONTA_CONTABIL"), QStringLiteral("FORMATO")), QStringList{"ERRO"});
    EXPECT_EQ(s.FormatAccountCode(QStringLiteral("12345")), QStringLiteral("12345"));
    exec(QStringLiteral("update PARAM set VALOR_PA = '0102'"));
    EXPECT_EQ(s.FormatAccountCode(QStringLiteral("12345")), QStringLiteral("12345")) << "read once";
}

namespace {

class AccountFormatFromIni : public ParamStoreTest {
protected:
    AccountFormatFromIni() : ParamStoreTest(QStringLiteral("[CODIGO DE CLASSIFICACAO]\nFormato=010203\n")) {}
};

} // namespace

TEST_F(AccountFormatFromIni, AnEmptyFormatIsReadAgainOnEachCall) {
    // A null row counts as found, so the settings file is not consulted. An empty result is not
    // kept, so the next call reads 0102, and that value stays even after the row is deleted.
    exec(QStringLiteral("insert into PARAM values ('CONTA_CONTABIL', 'FORMATO', null)"));
    EXPECT_EQ(s.AccountFormat(), QString());
    exec(QStringLiteral("update PARAM set VALOR_PA = '0102'"));
    EXPECT_EQ(s.AccountFormat(), QStringLiteral("0102"));
    exec(QStringLiteral("delete from PARAM"));
    EXPECT_EQ(s.AccountFormat(), QStringLiteral("0102"));

    // After the reset, the fresh instance creates and configures its connections before use. With
    // the row gone, the settings-file Formato seeds the format, is stored in PARAM, and formats
    // 123456 as 1.23.456.
    TSistema::Reset();
    TSistema& fresh = GetSistema();
    fresh.CreateConnections();
    fresh.ConfigureConnections();
    EXPECT_EQ(fresh.FormatAccountCode(QStringLiteral("123456")), QStringLiteral("1.23.456"));
    EXPECT_EQ(rows(QStringLiteral("CONTA_CONTABIL"), QStringLiteral("FORMATO")), QStringList{"010203"});
}

TEST_F(ParamStoreTest, ChangeLogCutsKeyUserAndValuesToTheirWidths) {
    // Each input is longer than its column: the key is cut to 30 characters, the user to 20 and
    // the old value to 100.
    const QString key(40, QLatin1Char('K'));
    const QString user = QStringLiteral("USUARIO_COM_25_LETRAS_XY");
    const QString value = QString(150, QLatin1Char('v'));
    TdmLog log(nullptr, user, &s.MainConnection());
    // Read before writing, so the row's date can be checked as no earlier than this server time.
    const QDateTime server = log.DataServidor();
    log.GravarLog(key, QStringLiteral("ITENSPV"), QStringLiteral("SITUACAO_IT"), value,
                  QStringLiteral("novo"));
    const QVector<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].chave, key.left(30));
    EXPECT_EQ(rows[0].usuario, user.left(20));
    EXPECT_EQ(rows[0].vrAnt, value.left(100));
    EXPECT_EQ(rows[0].vrAtu, QStringLiteral("novo"));
    EXPECT_EQ(rows[0].arq, QStringLiteral("ITENSPV"));
    EXPECT_EQ(rows[0].campo, QStringLiteral("SITUACAO_IT"));
    EXPECT_GE(rows[0].data, server) << "the server's time, read for the row";
}
