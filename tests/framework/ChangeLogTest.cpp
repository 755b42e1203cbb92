/*
 * Checks the change log of TDmGlobal against a test database: GravarLogAlteracoes reads the
 * pending changes of a TClientDataSet and writes rows to LOG_ALTERACOES, while CamposChaveLog
 * chooses the key fields and ChaveLog joins their values. The fixture connects the data module to
 * the system and sets a Brazilian Portuguese default locale, which gives the dates and numbers
 * their expected texts; it restores the previous locale afterwards. memory builds loaded in-memory
 * sets, so only edits made after it count as pending. logged reads the rows written and then
 * empties the table, so each call sees only rows written since the previous one.
 */
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "framework/DmGlobal.h"
#include "tests/fixtures/SistemaHome.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// One LOG_ALTERACOES row without its date; comparing rows whole lets one EXPECT_EQ check the key,
// table, field, user and both values.
struct LogRow {
    QString chave, arq, campo, usuario, vrAnt, vrAtu;
    bool operator==(const LogRow& o) const {
        return chave == o.chave && arq == o.arq && campo == o.campo && usuario == o.usuario &&
               vrAnt == o.vrAnt && vrAtu == o.vrAtu;
    }
};

// gtest calls PrintTo to show a LogRow in a failure message, as its six texts joined by " | ".
void PrintTo(const LogRow& r, std::ostream* os) {
    *os << QStringList{r.chave, r.arq, r.campo, r.usuario, r.vrAnt, r.vrAtu}
               .join(QLatin1String(" | "))
               .toStdString();
}

using Fields = std::vector<std::pair<QString, TFieldType>>;

class ChangeLog : public ::testing::Test {
protected:
    ChangeLog() {
        GetSistema().ConnectDataModule(dm);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    ~ChangeLog() override { QLocale::setDefault(m_locale); }

    void exec(const QString& sql) {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // ID_LG order is the order the rows were written. Each row's DATA_LG must be less than 60
    // seconds before now, which shows the write time is stamped.
    std::vector<LogRow> logged() {
        TSQLQuery q(nullptr, &db.erp.connection());
        q.SetSQL(QStringLiteral("select CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, VRANT_LG, VRATU_LG, DATA_LG "
                                "from LOG_ALTERACOES order by ID_LG"));
        std::vector<LogRow> out;
        for (q.Open(); !q.Eof(); q.Next()) {
            out.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                           q.Fields(3).AsString(), q.Fields(4).AsString(), q.Fields(5).AsString()});
            EXPECT_LT(q.Fields(6).AsDateTime().secsTo(QDateTime::currentDateTime()), 60);
        }
        // Emptying the table lets the loops below call logged once per case and see that case's
        // rows alone.
        exec(QStringLiteral("delete from LOG_ALTERACOES"));
        return out;
    }

    // A set made in memory holding rows of a table, loaded (no pending change).
    void memory(TClientDataSet& cds, const Fields& fields, const std::vector<QVariantList>& rows) {
        // String fields are made 60 wide; other types get size 0.
        for (const auto& [name, type] : fields)
            cds.FieldDefs().Add(name, type, type == TFieldType::ftString ? 60 : 0);
        cds.CreateDataSet();
        // With logging off, the appended rows are part of the loaded data, not pending inserts;
        // once it is back on, later edits, deletes and appends are pending changes.
        cds.SetLogChanges(false);
        for (const QVariantList& row : rows) {
            cds.Append();
            for (int i = 0; i < row.size(); ++i)
                cds.Fields(i).SetValue(row[i]);
            cds.Post();
        }
        cds.SetLogChanges(true);
        cds.First();
    }

    // recNo counts from 1, so edit(cds, 2, ...) changes the second row.
    void edit(TClientDataSet& cds, int recNo, const QString& field, const QVariant& value) {
        cds.SetRecNo(recNo);
        cds.Edit();
        cds.FieldByName(field).SetValue(value);
        cds.Post();
    }

    // Default-constructed before the constructor body runs, so it holds the locale in force before
    // the test, which the destructor puts back.
    QLocale m_locale;
    SistemaOnDatabase db;
    TDmGlobal dm;
};

const Fields kItensPv = {{"PEDIDO_IT", TFieldType::ftString},
                         {"ITEM_IT", TFieldType::ftString},
                         {"SIT_IT", TFieldType::ftString},
                         {"PRECO_IT", TFieldType::ftBCD},
                         {"DTLIBERA_IT", TFieldType::ftDateTime}};

} // namespace

// Row 1 loses its date, so the old text "01/05/2024 08:00:00" is logged with an empty new one; the
// key "1001|01" joins PEDIDO_IT and ITEM_IT with '|'.
TEST_F(ChangeLog, AnEditLogsEachChangedFieldWithItsOldAndNewText) {
    GetSistema().SetUsuario(QStringLiteral("MARIA"));
    TClientDataSet cds;
    memory(
        cds, kItensPv,
        {{"1001", "01", "A", 10.5, QDateTime(QDate(2024, 5, 1), QTime(8, 0))}, {"1001", "02", "A", 7, {}}});
    cds.First();
    cds.Edit();
    cds.FieldByName(QStringLiteral("SIT_IT")).setAsString(QStringLiteral("L"));
    cds.FieldByName(QStringLiteral("PRECO_IT")).setAsFloat(10.5); // the value it had
    cds.FieldByName(QStringLiteral("DTLIBERA_IT")).Clear();
    cds.Post();
    // PRECO_IT of row 2 goes from 7 to 8.25 and back to 7, so it is compared against the loaded
    // value and logs nothing.
    edit(cds, 2, QStringLiteral("PRECO_IT"), 8.25);
    edit(cds, 2, QStringLiteral("PRECO_IT"), 7); // back where it was: nothing to log
    edit(cds, 2, QStringLiteral("SIT_IT"), QStringLiteral("C"));

    // The table text is written as the caller gives it, here "ItensPv".
    dm.GravarLogAlteracoes(QStringLiteral("ItensPv"), cds);
    EXPECT_EQ(logged(), (std::vector<LogRow>{
                            {"1001|01", "ItensPv", "SIT_IT", "MARIA", "A", "L"},
                            {"1001|01", "ItensPv", "DTLIBERA_IT", "MARIA", "01/05/2024 08:00:00", ""},
                            {"1001|02", "ItensPv", "SIT_IT", "MARIA", "A", "C"},
                        }));
    EXPECT_EQ(cds.ChangeCount(), 2); // logging applies nothing
}

// A deleted or an appended record logs one row whose field and both values are "EXCLUIDO" or
// "INSERIDO"; the user column is empty here, since this test sets no user.
TEST_F(ChangeLog, InsertsAndDeletesLogTheWholeRecord) {
    TClientDataSet cds;
    memory(cds, kItensPv, {{"1001", "01", "A", 1, {}}, {"1001", "02", "A", 2, {}}});
    cds.Last();
    cds.Delete();
    cds.Append();
    cds.FieldByName(QStringLiteral("PEDIDO_IT")).setAsString(QStringLiteral("1002"));
    cds.FieldByName(QStringLiteral("ITEM_IT")).setAsString(QStringLiteral("01"));
    cds.Post();
    dm.GravarLogAlteracoes(QStringLiteral("ITENSPV"), cds);
    // The deletion of the second item comes before the insertion of "1002|01".
    EXPECT_EQ(logged(), (std::vector<LogRow>{
                            {"1001|02", "ITENSPV", "EXCLUIDO", "", "EXCLUIDO", "EXCLUIDO"},
                            {"1002|01", "ITENSPV", "INSERIDO", "", "INSERIDO", "INSERIDO"},
                        }));
}

// Each case deletes one of two equal rows, edits the other and appends a copy, so one table logs a
// deletion, a field change and an insertion, in that order. ITENSPV_EMBALAGEM puts NUMERACAO_IT
// and QTPARES_IT in the value columns. lancto writes the date and value for a whole record, the
// value in Brazilian format with two decimals: 1234567.891 gives "1.234.567,89". Its field change
// is keyed by CODLANCTO_LA alone, "55".
TEST_F(ChangeLog, SomeTablesLogTheirOwnTexts) {
    struct Case {
        const char* table;
        Fields fields;
        QVariantList row;
        const char* editField; // changed in a second row, to see the key of a field change
        std::vector<LogRow> expected;
    };
    const QDateTime saida(QDate(2024, 2, 3), QTime(14, 5, 59));
    const std::vector<Case> cases = {
        {"ITENSPV_EMBALAGEM",
         {{"PEDIDO_IT", TFieldType::ftString},
          {"ITEM_IT", TFieldType::ftString},
          {"ORDEM_IT", TFieldType::ftInteger},
          {"NUMERACAO_IT", TFieldType::ftString},
          {"QTPARES_IT", TFieldType::ftString}},
         {"77", "03", 1, "33 34 35", "04 08 04"},
         "QTPARES_IT",
         {{"77|03|1", "ITENSPV_EMBALAGEM", "EXCLUIDO", "", "33 34 35", "04 08 04"},
          {"77|03|1", "ITENSPV_EMBALAGEM", "QTPARES_IT", "", "04 08 04", "x"},
          {"77|03|1", "ITENSPV_EMBALAGEM", "INSERIDO", "", "33 34 35", "04 08 04"}}},
        {"lancto",
         {{"CODLANCTO_LA", TFieldType::ftInteger},
          {"DOCTO_LA", TFieldType::ftString},
          {"FILIAL_LA", TFieldType::ftInteger},
          {"CONTA_LA", TFieldType::ftString},
          {"DEBCRED_LA", TFieldType::ftString},
          {"DATA_LA", TFieldType::ftDate},
          {"VALOR_LA", TFieldType::ftBCD}},
         {55, "NF9", 1, "1.1", "D", QDate(2024, 1, 31), 1234567.891},
         "DOCTO_LA",
         {{"55|NF9|1|1.1|D", "lancto", "EXCLUIDO", "", "Data: 31/01/2024 - Valor: 1.234.567,89", ""},
          {"55", "lancto", "DOCTO_LA", "", "NF9", "x"},
          {"55|NF9|1|1.1|D", "lancto", "INSERIDO", "", "Data: 31/01/2024 - Valor: 1.234.567,89", ""}}},
        {"FICHA_CORTE_ATU_SETOR",
         {{"ID_FICHA_CORTE_FS", TFieldType::ftInteger},
          {"SETOR_FS", TFieldType::ftString},
          {"FUNCIONARIO_FS", TFieldType::ftInteger},
          {"DATA_SAIDA_FS", TFieldType::ftDateTime}},
         {9, "CORTE", 4, saida},
         "SETOR_FS",
         // not in the key list nor in the database: the index field is the key; an insert logs nothing
         {{"9", "FICHA_CORTE_ATU_SETOR", "EXCLUIDO", "", "9|CORTE|4|03/02/2024 14:05", ""},
          {"9", "FICHA_CORTE_ATU_SETOR", "SETOR_FS", "", "CORTE", "x"}}},
    };
    // The locale-dependent texts rely on the fixture's default locale; 14:05:59 appears as
    // "14:05", without seconds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TClientDataSet cds;
        memory(cds, c.fields, {c.row, c.row});
        // The index on the first field is the key of the FICHA_CORTE_ATU_SETOR case.
        cds.SetIndexFieldNames(c.fields.front().first);
        cds.First();
        cds.Delete();
        // After the first row is deleted, record 1 is the former second row.
        edit(cds, 1, QLatin1String(c.editField), QStringLiteral("x"));
        cds.Append();
        for (int i = 0; i < c.row.size(); ++i)
            cds.Fields(i).SetValue(c.row[i]);
        cds.Post();
        dm.GravarLogAlteracoes(QLatin1String(c.table), cds);
        EXPECT_EQ(logged(), c.expected);
    }
}

// The same one-row set is keyed through each source: ITENSPV takes PEDIDO_IT and ITEM_IT from the
// list, giving "1|2". T_PK takes its primary key in constraint order, B=2 then A=1, giving "2|1"
// although A comes first among the fields. "t_pk" is not found as given and has no index, so its
// key is empty. T_NENHUMA with index "X;A" takes A then X in field order, giving "1|3".
TEST_F(ChangeLog, TheKeyComesFromTheListThenThePrimaryKeyThenTheIndex) {
    exec(QStringLiteral("create table T_PK (B integer not null, A integer not null, X varchar(10), "
                        "constraint PK_T_PK primary key (B, A))"));
    struct Case {
        const char* table;
        const char* index; // the dataset's index
        const char* key;
    };
    const Case cases[] = {
        {"ITENSPV", "X", "1|2"},     // the list: PEDIDO_IT, ITEM_IT
        {"T_PK", "X", "2|1"},        // the database's primary key, in position order
        {"t_pk", "", ""},            // the name goes to the database as given
        {"T_NENHUMA", "X;A", "1|3"}, // index fields, in field order
        {"T_NENHUMA", "", ""},       // none of the three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.index);
        TClientDataSet cds;
        memory(cds,
               {{"A", TFieldType::ftInteger},
                {"ITEM_IT", TFieldType::ftInteger},
                {"PEDIDO_IT", TFieldType::ftInteger},
                {"X", TFieldType::ftInteger},
                {"B", TFieldType::ftInteger}},
               {{1, 2, 1, 3, 2}});
        cds.SetIndexFieldNames(QLatin1String(c.index));
        QStringList keys;
        // CamposChaveLog fills keys for the named table; ChaveLog joins the current record's
        // values, and the row written after the edit must carry the same key.
        dm.CamposChaveLog(cds, keys, QLatin1String(c.table));
        EXPECT_EQ(dm.ChaveLog(cds, keys), QLatin1String(c.key));
        edit(cds, 1, QStringLiteral("X"), 4);
        dm.GravarLogAlteracoes(QLatin1String(c.table), cds);
        const std::vector<LogRow> rows = logged();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].chave, QLatin1String(c.key));
    }
}

// A null value keeps its place as an empty text between the bars, so A, B, C give "x||z"; an empty
// field list gives a null QString.
TEST_F(ChangeLog, AnEmptyKeyValueKeepsItsPlace) {
    TClientDataSet cds;
    memory(cds, {{"A", TFieldType::ftString}, {"B", TFieldType::ftInteger}, {"C", TFieldType::ftString}},
           {{"x", {}, "z"}});
    EXPECT_EQ(dm.ChaveLog(cds, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("x||z"));
    EXPECT_EQ(dm.ChaveLog(cds, {}), QString());
}

// Each text is cut to its column width: key 30 (40 k's become 30), user 20 (25 become 20), values
// 100 (150 become 100), table 25 and field 30.
TEST_F(ChangeLog, LongTextsAreCutToTheirWidths) {
    GetSistema().SetUsuario(QString(25, QLatin1Char('u')));
    const QString longKey = QString(40, QLatin1Char('k'));
    TClientDataSet cds;
    memory(cds, {{"NUM_PV", TFieldType::ftString}, {"OBS_PV", TFieldType::ftMemo}},
           {{longKey, QString(150, 'a')}});
    edit(cds, 1, QStringLiteral("OBS_PV"), QString(150, QLatin1Char('b')));
    dm.GravarLogAlteracoes(QStringLiteral("PEDVENDA"), cds);
    // GravarLog writes one row directly from the key, table, field and the two values it is given.
    dm.GravarLog(QStringLiteral("k"), QStringLiteral("TABELA_COM_UM_NOME_MUITO_COMPRIDO"), QString(35, 'c'),
                 {}, {});
    EXPECT_EQ(logged(), (std::vector<LogRow>{
                            {QString(30, 'k'), "PEDVENDA", "OBS_PV", QString(20, 'u'), QString(100, 'a'),
                             QString(100, 'b')},
                            {"k", "TABELA_COM_UM_NOME_MUITO_", QString(30, 'c'), QString(20, 'u'), "", ""},
                        }));
}

// A set with no pending change and one never opened both write nothing, and neither call throws.
TEST_F(ChangeLog, NothingPendingOrNothingReadableLogsNothing) {
    TClientDataSet cds;
    memory(cds, kItensPv, {{"1", "1", "A", 1, {}}});
    dm.GravarLogAlteracoes(QStringLiteral("ITENSPV"), cds);
    TClientDataSet closed;
    dm.GravarLogAlteracoes(QStringLiteral("ITENSPV"), closed);
    EXPECT_TRUE(logged().empty());
}

TEST_F(ChangeLog, AFailingWriteReachesTheCallerWhoseChangesStayPending) {
    TClientDataSet cds;
    memory(cds, kItensPv, {{"1", "1", "A", 1, {}}});
    edit(cds, 1, QStringLiteral("SIT_IT"), QStringLiteral("B"));
    // The check rejects any row whose new value is 'B', so writing the edit's log row fails.
    exec(QStringLiteral("alter table LOG_ALTERACOES add constraint CK_LOG_SEM_B check (VRATU_LG <> 'B')"));
    // The EDatabaseError reaches the caller, and the set's one change is still pending after it.
    EXPECT_THROW(dm.GravarLogAlteracoes(QStringLiteral("ITENSPV"), cds), EDatabaseError);
    EXPECT_EQ(cds.ChangeCount(), 1);
}

// A form's query, provider and client set are built here; the client set finds the provider by its
// object name.
TEST_F(ChangeLog, TheStationsProductionSectorRowIsLoggedThenApplied) {
    exec(QStringLiteral(
        "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, QTDE_PS) "
        "values (1, '000123', '0007', '01', '10', 5)"));
    QObject window; // the station's components, wired as its form does
    auto* query = new TSQLQuery(&window);
    query->SetSQL(
        QStringLiteral("select * \nfrom PRODUCAO_SETOR\nWHERE\nPROG_PS=:PROG and\nFICHA_PS=:FICHA and\n"
                       "SUBFICHA_PS=:SUBFICHA and\nSETOR_PS=:SETOR"));
    auto* provider = new TDataSetProvider(&window);
    provider->setObjectName(QStringLiteral("dspProducaoSetor"));
    provider->SetDataSet(query);
    auto* cds = new TClientDataSet(&window);
    cds->SetProviderName(QStringLiteral("dspProducaoSetor"));
    GetSistema().ConnectForm(window);
    // The parameters come from the query's SQL, so PROG, FICHA, SUBFICHA and SETOR exist before
    // open sets them.
    cds->FetchParams();
    // Closing first lets the set reopen with the new sector's parameters.
    auto open = [&](const char* setor) {
        cds->Close();
        cds->Params().ParamByName(QStringLiteral("PROG")).setAsString(QStringLiteral("000123"));
        cds->Params().ParamByName(QStringLiteral("FICHA")).setAsString(QStringLiteral("0007"));
        cds->Params().ParamByName(QStringLiteral("SUBFICHA")).setAsString(QStringLiteral("01"));
        cds->Params().ParamByName(QStringLiteral("SETOR")).setAsString(QLatin1String(setor));
        cds->Open();
    };

    open("10"); // the row exists: edited
    ASSERT_EQ(cds->RecordCount(), 1);
    cds->Edit();
    cds->FieldByName(QStringLiteral("QTDE_PS")).setAsInteger(17);
    cds->FieldByName(QStringLiteral("HORASAIDA_PS")).setAsString(QStringLiteral("09:30"));
    cds->Post();
    // The log is written before ApplyUpdates, while the edit is still pending; ApplyUpdates(0)
    // returns 0, the count of errors.
    dm.GravarLogAlteracoes(QStringLiteral("PRODUCAO_SETOR"), *cds);
    EXPECT_EQ(cds->ApplyUpdates(0), 0);
    open("20"); // none yet: created
    ASSERT_TRUE(cds->IsEmpty());
    cds->Append();
    cds->FieldByName(QStringLiteral("ID_PS")).setAsInteger(2);
    cds->FieldByName(QStringLiteral("PROG_PS")).setAsString(QStringLiteral("000123"));
    cds->FieldByName(QStringLiteral("FICHA_PS")).setAsString(QStringLiteral("0007"));
    cds->FieldByName(QStringLiteral("SUBFICHA_PS")).setAsString(QStringLiteral("01"));
    cds->FieldByName(QStringLiteral("SETOR_PS")).setAsString(QStringLiteral("20"));
    cds->Post();
    dm.GravarLogAlteracoes(QStringLiteral("PRODUCAO_SETOR"), *cds);
    EXPECT_EQ(cds->ApplyUpdates(0), 0);

    // The key joins PROG_PS, FICHA_PS, SUBFICHA_PS and SETOR_PS; HORASAIDA_PS had no value, so its
    // old text is empty.
    EXPECT_EQ(logged(), (std::vector<LogRow>{
                            {"000123|0007|01|10", "PRODUCAO_SETOR", "HORASAIDA_PS", "", "", "09:30"},
                            {"000123|0007|01|10", "PRODUCAO_SETOR", "QTDE_PS", "", "5", "17"},
                            {"000123|0007|01|20", "PRODUCAO_SETOR", "INSERIDO", "", "INSERIDO", "INSERIDO"},
                        }));
    // The database holds both applied changes: 17 in the first row and the new sector 20 in the
    // second.
    TSQLQuery check(nullptr, &db.erp.connection());
    check.SetSQL(QStringLiteral("select SETOR_PS, QTDE_PS from PRODUCAO_SETOR order by ID_PS"));
    check.Open();
    EXPECT_EQ(check.Fields(1).AsInteger(), 17);
    check.Next();
    EXPECT_EQ(check.Fields(0).AsString(), QStringLiteral("20"));
}
