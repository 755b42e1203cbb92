// The station's start-up: its settings from Sorvane.Ini and PARAM, the
// production stock branch, a settings failure, the labels and the day
// totals.
#include "StationFixture.h"
#include "StationLabels.h"
#include "core/Sistema.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The PARAM group most station settings come from, shared by the tests that set them.
const QString kAtu = QStringLiteral("ATU_CAIXA_COLETIVA");

// One PARAM row and the check it must make true on the loaded settings; each case runs on its own
// Station, so no row carries over to the next case.
struct SettingCase {
    const char* name;
    const char* group;
    const char* key;
    const char* stored; // nullptr: no row
    std::function<bool(const TStationSettings&)> holds;
};

// Reading rules as the cases pin them: a switch is on only for an exact upper-case S, so "S " and
// "s" are off. ATU_ITEM_PED_FATURADO refuses only for an exact N, so a missing row or "n" allows.
// Sector lists and groups are trimmed, but the station sector keeps its leading blank. A number is
// trimmed and read as 0 once anything else is in it: " 45 " gives 45, "45a" gives 0.
TEST(StationSettings, SwitchesTextsAndNumbersFollowTheirReadingRules) {
    const SettingCase cases[] = {
        {"a switch is on for S", "ATU_CAIXA_COLETIVA", "EXIBIR_TOT_PAR_FICHA", "S",
         [](const TStationSettings& s) { return s.ExibirTotParFicha; }},
        {"S and a blank is off", "ATU_CAIXA_COLETIVA", "EXIBIR_TOT_PAR_FICHA", "S ",
         [](const TStationSettings& s) { return !s.ExibirTotParFicha; }},
        {"lower-case s is off", "ATU_CAIXA_COLETIVA", "ALERTA_SONORO", "s",
         [](const TStationSettings& s) { return !s.AlertaSonoro; }},
        {"a missing switch is off", "PROD_ESTOQUE", "PROD_ESTOQUE_MOV", nullptr,
         [](const TStationSettings& s) { return !s.ProdEstoqueMov; }},
        {"invoiced items allowed when missing", "ATU_CAIXA_COLETIVA", "ATU_ITEM_PED_FATURADO", nullptr,
         [](const TStationSettings& s) { return s.AtuItemPedFaturado; }},
        {"invoiced items allowed for lower-case n", "ATU_CAIXA_COLETIVA", "ATU_ITEM_PED_FATURADO", "n",
         [](const TStationSettings& s) { return s.AtuItemPedFaturado; }},
        {"invoiced items refused for N", "ATU_CAIXA_COLETIVA", "ATU_ITEM_PED_FATURADO", "N",
         [](const TStationSettings& s) { return !s.AtuItemPedFaturado; }},
        {"required sectors trimmed", "ATU_CAIXA_COLETIVA", "OBRIG_ULTIMO_SETOR_ATUALIZADO", " 01,02 ",
         [](const TStationSettings& s) { return s.ObrigUltimoSetorAtualizado == QLatin1String("01,02"); }},
        {"required group trimmed", "ATU_CAIXA_COLETIVA", "OBRIG_ULT_SETOR_AGRUP_ATU", " 08 ",
         [](const TStationSettings& s) { return s.ObrigUltSetorAgrupAtu == QLatin1String("08"); }},
        {"station sector as stored", "ATU_CAIXA_COLETIVA", "SETOR_ATU_PRODUCAO_SETOR", " 06",
         [](const TStationSettings& s) { return s.SetorAtuProducaoSetor == QLatin1String(" 06"); }},
        {"a number with blanks", "ATU_CAIXA_COLETIVA", "NAO_BAIXAR_ETIQ_GER_N_DIAS", " 45 ",
         [](const TStationSettings& s) { return s.NaoBaixarEtiqGerNDias == 45; }},
        {"not a number is 0", "ATU_CAIXA_COLETIVA", "NAO_BAIXAR_ETIQ_GER_N_DIAS", "45a",
         [](const TStationSettings& s) { return s.NaoBaixarEtiqGerNDias == 0; }},
        {"box stock branch", "ATU_CAIXA_COLETIVA", "FILIAL_ESTOQUE", "7",
         [](const TStationSettings& s) { return s.ParamFilialEstoque == 7; }},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        // A null QString passes the case's missing row on to SetParam.
        station.SetParam(QString::fromLatin1(c.group), QString::fromLatin1(c.key),
                         c.stored ? QString::fromLatin1(c.stored) : QString());
        // Start loads the settings, and the case's check looks only at the field its row feeds.
        EXPECT_TRUE(c.holds(station.Start().Settings()));
    }
}

// Sorvane.Ini is read loosely: the section [local] matches in lower case, " S" and " E01 " are
// trimmed, and the non-numeric FILIAL_ESTOQUE=x reads as 0.
TEST(StationSettings, SorvaneIniGivesConveyorCollectionInjectionAndBranches) {
    Station station(QString(), QStringLiteral("[local]\ninjetora = S\n[COLECAO]\nCODIGO=PV\n"
                                              "[ESTEIRA]\nCODESTEIRA= E01 \nFILIAL_ESTOQUE_PRODUCAO=4\n"
                                              "FILIAL_ESTOQUE=x\n"));
    const TStationSettings& s = station.Start().Settings();
    EXPECT_TRUE(s.IsInjetora());
    EXPECT_EQ(s.Colecao, QStringLiteral("PV"));
    EXPECT_EQ(s.Esteira, QStringLiteral("E01"));
    EXPECT_EQ(s.FilialEstoqueProducao, 4);
    EXPECT_EQ(s.FilialEstoque, 0);
    // The captions the observer got while starting, built from the values read above.
    const TStationLabels& labels = station.observer.labels;
    EXPECT_TRUE(labels.injetoraVisible);
    EXPECT_EQ(labels.esteira, QStringLiteral("Esteira: E01"));
    EXPECT_EQ(labels.colecao, QStringLiteral("Coleção: PV"));
    EXPECT_TRUE(labels.totParFichaVisible);
}

TEST(StationSettings, WithoutSorvaneIniTheDefaultsHold) {
    // An empty Sorvane.Ini text leaves Injetora at "N", no collection or conveyor and stock branch
    // 0. The production branch still comes from PARAM.
    Station station{QString(), QString()};
    station.SetParam(kAtu, QStringLiteral("EXIBIR_TOT_PAR_FICHA"), QStringLiteral("N"));
    TScanEngine& engine = station.Start();
    const TStationSettings& s = engine.Settings();
    EXPECT_EQ(s.Injetora, QStringLiteral("N"));
    EXPECT_TRUE(s.Colecao.isEmpty());
    EXPECT_TRUE(s.Esteira.isEmpty());
    EXPECT_EQ(s.FilialEstoque, 0);
    EXPECT_EQ(s.FilialEstoqueProducao, 1); // from PARAM
    const TStationLabels& labels = station.observer.labels;
    EXPECT_FALSE(labels.injetoraVisible);
    EXPECT_TRUE(labels.esteira.isEmpty());
    EXPECT_TRUE(labels.colecao.isEmpty());
    EXPECT_FALSE(labels.totParFichaVisible);
    // Every box updated today, whatever its conveyor: the demo's 4120201.
    EXPECT_EQ(engine.TotalVolumes(), 1);
    EXPECT_EQ(engine.TotalPares(), 12);
}

// The production branch comes from Sorvane.Ini when it is nonzero, and PARAM is read only when it
// is 0. PARAM " 3 " is trimmed to 3. A missing row or 0 leaves 0 and shows exactly one warning
// box, but the station still starts.
TEST(StationSettings, ProductionStockBranchFromIniElseParamElseAWarning) {
    struct Case {
        const char* name;
        int ini;
        const char* param;
        int branch;
        bool warned;
        bool paramRead;
    };
    const Case cases[] = {
        {"branch in Sorvane.Ini", 5, "3", 5, false, false},
        {"branch in PARAM", 0, " 3 ", 3, false, true},
        {"no branch in PARAM", 0, nullptr, 0, true, true},
        {"branch 0 in PARAM", 0, "0", 0, true, true},
    };
    // The warning's two lines are joined by a bare \r.
    const QString warning =
        QStringLiteral("A filial do estoque de produção não foi configurada na tabela PARAM.\r"
                       "Grupo: PRODUCAO_ESTOQUE, Param: FILIAL_ESTOQUE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station(QString(),
                        QStringLiteral("[ESTEIRA]\nCODESTEIRA=01\nFILIAL_ESTOQUE_PRODUCAO=%1\n").arg(c.ini));
        station.SetParam(QStringLiteral("PRODUCAO_ESTOQUE"), QStringLiteral("FILIAL_ESTOQUE"),
                         c.param ? QString::fromLatin1(c.param) : QString());
        TScanEngine& engine = station.Start();
        EXPECT_EQ(engine.Settings().FilialEstoqueProducao, c.branch);
        // True once any traced statement binds GRUPO to PRODUCAO_ESTOQUE. In the Ini case it must
        // stay false, proving PARAM was not even queried.
        bool read = false;
        for (const TTraceEvent& event : station.Statements())
            read = read || TracedParam(event, QStringLiteral("GRUPO")) == QStringLiteral("PRODUCAO_ESTOQUE");
        EXPECT_EQ(read, c.paramRead);
        if (c.warned) {
            ASSERT_EQ(station.dialogs.Shown().size(), 1);
            EXPECT_EQ(station.dialogs.Shown()[0].text, warning);
            EXPECT_EQ(station.dialogs.Shown()[0].icon, TMsgIcon::Warning);
            EXPECT_EQ(station.dialogs.Shown()[0].buttons, int(mbOK));
        } else {
            EXPECT_TRUE(station.dialogs.Shown().isEmpty());
        }
        // The station works either way.
        station.Scan(Label12(4120103));
        EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    }
}

// A failure while reading the settings keeps what was read before it, says
// so and closes the station.
TEST(StationSettings, AFailureWhileLoadingClosesTheStation) {
    Station station;
    // Reading this one key fails, the others read as stored.
    MakeParamKeyFail(station.erp.connection(), QStringLiteral("CODBARRA_12DIG_COMSETOR"));
    // The engine is built by hand rather than through Start, so Create's false result can be
    // checked.
    TScanEngine engine(&station.observer);
    EXPECT_FALSE(engine.Create());
    EXPECT_TRUE(station.observer.closeRequested);
    // Exactly two boxes, in this order: the PARAM table error, then the general loading error.
    ASSERT_EQ(station.dialogs.Shown().size(), 2);
    EXPECT_EQ(station.dialogs.Shown()[0].text,
              QStringLiteral("Erro ao abrir a tabela PARAM\rVerifique a Conexão com o Banco de Dados."));
    EXPECT_EQ(station.dialogs.Shown()[1].caption, QStringLiteral("Erro"));
    EXPECT_EQ(station.dialogs.Shown()[1].icon, TMsgIcon::Error);
    EXPECT_EQ(station.dialogs.Shown()[1].text, QStringLiteral("Ocorreu um erro ao Carregar os Parâmetros."));
    EXPECT_FALSE(engine.FalhaInicio().isEmpty()) << "the database's message is kept for the report";
    // Esteira and the sector list were read before the failing key and keep their values.
    // CodBarra12DigComSetor, SetorAtuProducaoSetor and AlertaSonoro stay at their empty or off
    // values. This holds only while those last two are loaded after CODBARRA_12DIG_COMSETOR.
    const TStationSettings& s = engine.Settings();
    EXPECT_EQ(s.Esteira, QStringLiteral("01"));
    EXPECT_EQ(s.ObrigUltimoSetorAtualizado, QStringLiteral("04,05"));
    EXPECT_FALSE(s.CodBarra12DigComSetor);
    EXPECT_TRUE(s.SetorAtuProducaoSetor.isEmpty());
    EXPECT_FALSE(s.AlertaSonoro);
}

// A setting the database cannot hold would fail every scan ("string right
// truncation"): the station does not start with it, and its box names the
// setting and the limit.
TEST(StationSettings, ASettingTheDatabaseCannotHoldKeepsTheStationFromStarting) {
    struct Case {
        const char* name;
        QString ini;           // Sorvane.Ini
        QString sector;        // PARAM SETOR_ATU_PRODUCAO_SETOR
        QStringList statement; // run first
        QString refused;       // the box; empty: the station starts
    };
    const QString fix = QStringLiteral(" Corrija-a para a estação poder iniciar.");
    // Twenty characters, the limit the refusal message gives for ESTEIRA_CX; the case after it
    // adds one to reach 21.
    const QString longest(20, QLatin1Char('E'));
    // Text at its column's width starts, and one character over is refused with both lengths
    // named. The number is checked against the range of a column recreated as smallint, so 40000
    // is beyond 32767.
    const Case cases[] = {
        {"a conveyor as long as its column", QStringLiteral("[ESTEIRA]\nCODESTEIRA=") + longest, {}, {}, {}},
        {"a longer conveyor",
         QStringLiteral("[ESTEIRA]\nCODESTEIRA=") + longest + QLatin1Char('1'),
         {},
         {},
         QStringLiteral(
             "A configuração [ESTEIRA] CODESTEIRA de Sorvane.Ini (\"%1\") tem 21 caracteres, mas a "
             "coluna CODCXCOLET.ESTEIRA_CX do banco de dados aceita no máximo 20.")
                 .arg(longest + QLatin1Char('1')) +
             fix},
        {"a longer collection",
         QStringLiteral("[COLECAO]\nCODIGO=VERAO202425\n"),
         {},
         {},
         QStringLiteral(
             "A configuração [COLECAO] CODIGO de Sorvane.Ini (\"VERAO202425\") tem 11 caracteres, mas "
             "a coluna PRODUTO.COLECAO_PR do banco de dados aceita no máximo 10.") +
             fix},
        {"a longer sector",
         Station::DemoIni(),
         QStringLiteral("000006"),
         {},
         QStringLiteral("A configuração ATU_CAIXA_COLETIVA / SETOR_ATU_PRODUCAO_SETOR da tabela PARAM "
                        "(\"000006\") tem 6 caracteres, mas a coluna PRODUCAO_SETOR.SETOR_PS do banco de "
                        "dados aceita no máximo 5.") +
             fix},
        {"a branch beyond a small integer column",
         QStringLiteral("[ESTEIRA]\nFILIAL_ESTOQUE=40000\n"),
         {},
         {QStringLiteral("alter table PROD_ESTOQUE_MOV drop FILIAL_MV"),
          QStringLiteral("alter table PROD_ESTOQUE_MOV add FILIAL_MV smallint")},
         QStringLiteral("A configuração [ESTEIRA] FILIAL_ESTOQUE de Sorvane.Ini vale 40000, mas a coluna "
                        "PROD_ESTOQUE_MOV.FILIAL_MV do banco de dados aceita de -32768 a 32767.") +
             fix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station(QString(), c.ini);
        // These statements run before Create, so the range check meets the smallint column rather
        // than the original one.
        for (const QString& sql : c.statement)
            station.Exec(sql);
        if (!c.sector.isEmpty())
            station.SetParam(kAtu, QStringLiteral("SETOR_ATU_PRODUCAO_SETOR"), c.sector);
        TScanEngine engine(&station.observer);
        // Create succeeds exactly when no box is expected, a close is requested exactly when one
        // is, and FalhaInicio holds the box text or stays empty.
        EXPECT_EQ(engine.Create(), c.refused.isEmpty());
        EXPECT_EQ(station.observer.closeRequested, !c.refused.isEmpty());
        EXPECT_EQ(engine.FalhaInicio(), c.refused);
        if (c.refused.isEmpty())
            continue;
        ASSERT_FALSE(station.dialogs.Shown().isEmpty());
        // Only the last box is checked, the one that carries the refusal.
        EXPECT_EQ(station.dialogs.Shown().last().caption, QStringLiteral("Erro"));
        EXPECT_EQ(station.dialogs.Shown().last().text, c.refused);
    }
}

// ---------------------------------------------------------------- day totals

struct TotalsCase {
    // Each case gives the Sorvane.Ini text and the TOTAL_POR_ESTEIRA value, the lines both total
    // statements must share, and the totals the demo data then yields.
    const char* name;
    QString ini;
    const char* porEsteira;
    QStringList lines; // the volumes statement, after its first line
    QString colec;     // bound to :COLEC; empty: no parameter
    qint64 volumes;
    qint64 pares;
};

// A conveyor filter is added only with TOTAL_POR_ESTEIRA S, and its quote is doubled: O'K becomes
// 'O''K'. Collection 35 joins PROGRAMACAO and filters NOME_PO, while PV and 3560 join PRODUTO and
// filter COLECAO_PR, so not every numeric code is taken as a programming collection. Only an exact
// upper-case INJETORA=S adds VOLUME_CX=9999.
TEST(DayTotals, ComposedForCollectionConveyorAndInjectionLine) {
    const QStringList from{QStringLiteral("from CODCXCOLET CX")};
    const QStringList period{QStringLiteral("where DTATUALIZ_CX>=:DTINI"),
                             QStringLiteral("and DTATUALIZ_CX<:DTFIM")};
    const QString itens =
        QStringLiteral("left join ITENSPV IT on CX.PEDIDO_CX=IT.PEDIDO_IT and CX.ITEMPED_CX=IT.ITEM_IT");
    const QString programacao = QStringLiteral("left join PROGRAMACAO on PROGRAMACAO.NUM_PO=IT.PROG_IT");
    const QString produto = QStringLiteral("left join PRODUTO PR on PR.COD_PR=IT.PROD_IT");
    const TotalsCase cases[] = {
        {"conveyor 01",
         QStringLiteral("[ESTEIRA]\nCODESTEIRA=01\n"),
         "S",
         from + period + QStringList{QStringLiteral("and ESTEIRA_CX = '01'")},
         {},
         1,
         12},
        {"conveyor with a quote",
         QStringLiteral("[ESTEIRA]\nCODESTEIRA=O'K\n"),
         "S",
         from + period + QStringList{QStringLiteral("and ESTEIRA_CX = 'O''K'")},
         {},
         0,
         0},
        {"totals not per conveyor",
         QStringLiteral("[ESTEIRA]\nCODESTEIRA=O'K\n"),
         "N",
         from + period,
         {},
         1,
         12},
        {"programming collection", QStringLiteral("[COLECAO]\nCODIGO=35\n"), "S",
         from + QStringList{itens, programacao} + period + QStringList{QStringLiteral("and NOME_PO=:COLEC")},
         QStringLiteral("35"), 0, 0},
        {"product collection", QStringLiteral("[COLECAO]\nCODIGO=PV\n"), "S",
         from + QStringList{itens, produto} + period + QStringList{QStringLiteral("and COLECAO_PR=:COLEC")},
         QStringLiteral("PV"), 1, 12},
        {"3560 is no programming collection", QStringLiteral("[COLECAO]\nCODIGO=3560\n"), "S",
         from + QStringList{itens, produto} + period + QStringList{QStringLiteral("and COLECAO_PR=:COLEC")},
         QStringLiteral("3560"), 0, 0},
        {"injection line",
         QStringLiteral("[LOCAL]\nINJETORA=S\n"),
         "S",
         from + period + QStringList{QStringLiteral("and VOLUME_CX=9999")},
         {},
         0,
         0},
        {"lower-case s is no injection line",
         QStringLiteral("[LOCAL]\nINJETORA=s\n"),
         "S",
         from + period,
         {},
         1,
         12},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station station(QString(), c.ini);
        station.SetParam(kAtu, QStringLiteral("TOTAL_POR_ESTEIRA"), QString::fromLatin1(c.porEsteira));
        TScanEngine& engine = station.Start();
        // Both totals are found by " AS TOTAL", pairs first and count second; the indexes below
        // depend on that order.
        const auto totals = station.StatementsWith(QStringLiteral(" AS TOTAL"));
        ASSERT_EQ(totals.size(), 2);
        EXPECT_EQ(totals[0].sql,
                  (QStringList{QStringLiteral("select SUM(CX.qtdepar_cx) AS TOTAL")} + c.lines).join('\n'));
        EXPECT_EQ(totals[1].sql,
                  (QStringList{QStringLiteral("select count(*) AS TOTAL")} + c.lines).join('\n'));
        // The period is the clock's whole day. DTINI is midnight today and DTFIM is midnight
        // tomorrow, kept out by the statement's "<".
        const QDate hoje = station.clock.Now().date();
        for (const TTraceEvent& total : totals) {
            EXPECT_EQ(TracedParam(total, QStringLiteral("DTINI")).toDateTime(), QDateTime(hoje, QTime(0, 0)));
            EXPECT_EQ(TracedParam(total, QStringLiteral("DTFIM")).toDateTime(),
                      QDateTime(hoje.addDays(1), QTime(0, 0)));
            // With no :COLEC parameter the traced value reads as an empty string, matching the
            // cases where colec is empty.
            EXPECT_EQ(TracedParam(total, QStringLiteral("COLEC")).toString(), c.colec);
        }
        EXPECT_EQ(engine.TotalVolumes(), c.volumes);
        EXPECT_EQ(engine.TotalPares(), c.pares);
    }
}

// Boxes updated elsewhere count only once the totals are recomputed.
TEST(DayTotals, OtherStationsBoxesCountAfterAtualizar) {
    Station station;
    TScanEngine& engine = station.Start();
    // ESTEIRA_CX '01' matches the default station's conveyor, so the recount below includes this
    // box.
    station.Exec(QStringLiteral("update CODCXCOLET set DTATUALIZ_CX = current_timestamp, ESTEIRA_CX = '01' "
                                "where CODIGO_CX = 4120901"));
    // The scan adds only this station's own box to the running totals: 1+1 volumes and 12+12
    // pairs. The box updated by the statement is not counted.
    station.Scan(Label12(4120103));
    EXPECT_EQ(engine.TotalVolumes(), 2);
    EXPECT_EQ(engine.TotalPares(), 24);
    // Recomputing queries the database again and picks up the other box: 3 volumes and 36 pairs.
    engine.AtualizarTotais();
    EXPECT_EQ(engine.TotalVolumes(), 3);
    EXPECT_EQ(engine.TotalPares(), 36);
}

} // namespace
