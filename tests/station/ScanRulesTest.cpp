// The scan procedure up to the writes: barcode decoding, the station's
// sector, the acceptance rules in their order, what an accepted box shows.
#include "StationFixture.h"
#include "StationLabels.h"
#include "db/SQLQuery.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The fixed tail of the box look-up statement. StatementsWith matches it to pick out, from the
// trace, each time a scan looked a box number up.
const QString kLookup = QStringLiteral("where CODIGO_CX=:COD");

// ---------------------------------------------------------------- decoding

struct DecodeCase {
    // The raw text typed into the station's barcode edit.
    const char* barcode;
    // The CODBARRA_12DIG_COMSETOR setting the case runs under. The loop below skips the case when
    // the station's setting differs.
    bool comSetor;    // CODBARRA_12DIG_COMSETOR
    // Compared as a number, so the leading zeros the 20-character case leaves
    // ("000000000123456789") still match "123456789".
    QString lookedUp; // the box number looked up; empty: no look-up
    // The DezDigitos flag the decoded scan should carry. It is true for all 10-character texts,
    // garbled or not.
    bool dezDigitos;
    // The single verdict the scan must end with.
    QString verdict;
    QString editAfter; // what the barcode edit holds afterwards
};

// Each case expects this: a 10-character text loses its first character and its last two
// ("1|2345678|90"). A 12-character text with the sector setting on loses the same, the last two
// being the sector ("1|123456789|05"). Any other length of at least 10 loses only its first and
// last character ("1|234567890|1"). Fewer than 10 characters, or a number that does not read, is
// never looked up.
TEST(BarcodeDecoding, LengthDecidesWhereTheBoxNumberIs) {
    const QString notFound = QStringLiteral("Código não encontrado.");
    const QString invalid = QStringLiteral("Código inválido.");
    // Among the rejections, "1000000000" decodes to box 0 and is refused as invalid. Blanks, signs
    // and dots inside the digits are refused the same way.
    const DecodeCase cases[] = {
        {"1234567890", true, QStringLiteral("2345678"), true, notFound, {}},
        {"12345678901", true, QStringLiteral("234567890"), false, notFound, {}},
        {"112345678905", true, QStringLiteral("123456789"), false, notFound, {}},
        {"112345678905", false, QStringLiteral("12345678905"), false, notFound, {}},
        {"1234567890123", true, QStringLiteral("23456789012"), false, notFound, {}},
        {"12345678901234", false, QStringLiteral("234567890123"), false, notFound, {}},
        {"90000000001234567899", true, QStringLiteral("123456789"), false, notFound, {}},
        // The edit takes 20 characters: the rest never reaches the scan.
        {"123456789012345678901234", true, QStringLiteral("234567890123456789"), false, notFound, {}},
        {"123456789",
         true,
         {},
         false,
         QStringLiteral("Código de barras deve ter pelo menos 10 digitos."),
         QStringLiteral("123456789")},
        {"", true, {}, false, QStringLiteral("Informe o código."), {}},
        {"ABCDEFGHIJ", true, {}, true, invalid, {}},
        {"1000000000", true, {}, true, invalid, {}},
        {"1 234567890", true, {}, false, invalid, {}},
        {"1-234567890", true, {}, false, invalid, {}},
        {"11.34567890", true, {}, false, invalid, {}},
        {"1+234567890", true, {}, false, invalid, {}},
    };
    // One fresh station per setting, because the parameter is read when the station starts.
    for (const bool comSetor : {true, false}) {
        Station station;
        station.SetParam(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("CODBARRA_12DIG_COMSETOR"),
                         comSetor ? QStringLiteral("S") : QStringLiteral("N"));
        station.Start();
        for (const DecodeCase& c : cases) {
            if (c.comSetor != comSetor)
                continue;
            SCOPED_TRACE(c.barcode);
            station.Scan(QString::fromUtf8(c.barcode));
            // Taken right after each scan, so it holds only the look-ups of that scan.
            const auto lookups = station.StatementsWith(kLookup);
            if (c.lookedUp.isEmpty()) {
                EXPECT_TRUE(lookups.isEmpty());
            } else {
                // Exactly one look-up per scan: neither a retry nor a second form of the number.
                ASSERT_EQ(lookups.size(), 1);
                EXPECT_EQ(TracedParam(lookups[0], QStringLiteral("COD")).toLongLong(),
                          c.lookedUp.toLongLong())
                    << "the number is looked up exactly, every digit";
            }
            EXPECT_EQ(station.Engine().Scan().DezDigitos, c.dezDigitos);
            EXPECT_EQ(station.Verdicts(), QStringList{c.verdict});
            // Only the too-short text stays in the edit for the operator to finish. Every other
            // scan clears it.
            EXPECT_EQ(station.Engine().CodBar(), c.editAfter);
        }
    }
}

// ---------------------------------------------------------------- the station's sector

TEST(StationSector, TheFirstLabelWithASectorGivesItToAStationWithout) {
    // A 12-character label read by a station that has no sector yet, and the sector the station's
    // settings hold after it.
    struct Step {
        const char* barcode;
        const char* sectorAfter;
    };
    // A sector is taken only from a 12-character label whose box number decodes as valid and whose
    // last two digits are not 00. The first such sector stays, so the later "07" does not replace
    // "05".
    const Step steps[] = {
        {"112345678900", ""},   // 00 is no sector
        {"11234567890", ""},    // 11 characters carry none
        {"ABCDEFGHIJ'x", ""},   // a garbled read carries none
        {"1ABCDEFGHI05", ""},   // nor one whose number does not read
        {"A12345678905", ""},   // nor one with any other character than a digit
        {"100000000005", ""},   // nor one of box 0
        {"112345678905", "05"}, // taken for good
        {"112345678907", "05"},
    };
    // Clearing the parameter starts the station without a sector, the only case in which a label
    // may set one.
    Station station;
    station.SetParam(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("SETOR_ATU_PRODUCAO_SETOR"),
                     QString());
    station.Start();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.barcode);
        station.Scan(QString::fromLatin1(step.barcode));
        EXPECT_EQ(station.Engine().Settings().SetorAtuProducaoSetor, QString::fromLatin1(step.sectorAfter));
    }
}

// The default settings give the station sector 06, and a label ending in 05 leaves it at 06.
TEST(StationSector, ASectorFromTheSettingsIsNeverReplaced) {
    Station station;
    station.Start();
    station.Scan(QStringLiteral("112345678905"));
    EXPECT_EQ(station.Engine().Settings().SetorAtuProducaoSetor, QStringLiteral("06"));
}

// ---------------------------------------------------------------- acceptance rules

const QString kAtu = QStringLiteral("ATU_CAIXA_COLETIVA");

// One scan of one box label, with the setup it needs.
struct RuleCase {
    const char* name;
    // Runs before Start, so any parameter or row it changes is in place when the station reads its
    // settings.
    std::function<void(Station&)> setup;
    qint64 box;
    // Every verdict the scan shows, in order. An empty list means the box was accepted without a
    // verdict text.
    QStringList verdicts;
    QString edPed; // what the order field shows afterwards (empty: the box was not shown)
};

// The cancellation text the case for box 4120301 expects: yesterday's day and month, then 16:20.
// For example, "05/03 16:20" when the test runs on 6 March.
QString yesterdayAt1620() {
    return QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM")) + QStringLiteral(" 16:20");
}

// The cases run in rule order. A case that breaks two rules shows which rule comes first: box
// 4120701 is an invoiced item, but once its label is 61 days old the age verdict wins. A missing
// generation time counts as too old, and a limit of "0" switches the age check off.
TEST(AcceptanceRules, EachRuleInItsOrderWithItsText) {
    const QString atualizada = QStringLiteral("Etiqueta Atualizada.");
    const QString idade = QStringLiteral("Etiqueta excedeu o limite de 60 dias.");
    const QString jaAtualizado = QStringLiteral("Código já atualizado.");
    const QString concluido = QStringLiteral("Pedido Concluído!");
    auto noSetup = [](Station&) {};
    // Builds a setup that writes one parameter. A null value stores an empty string, which is how
    // the cases switch a rule off.
    auto param = [](const char* group, const char* key, const char* value) {
        return [=](Station& s) {
            s.SetParam(QString::fromLatin1(group), QString::fromLatin1(key),
                       value ? QString::fromLatin1(value) : QString());
        };
    };
    const RuleCase cases[] = {
        {"label older than the limit", noSetup, 4120801, {idade}, {}},
        {"label without a generation time",
         [](Station& s) {
             // The label of box 4120102 loses its generation time, so the age rule has no date to
             // measure.
             s.Exec(QStringLiteral("update CODCXCOLET set DTGERA_CX = null where CODIGO_CX = 4120102"));
         },
         4120102,
         {idade},
         {}},
        {"no age limit",
         param("ATU_CAIXA_COLETIVA", "NAO_BAIXAR_ETIQ_GER_N_DIAS", "0"),
         4120801,
         {atualizada},
         QStringLiteral("041208-001")},
        {"label age before the invoiced item",
         [](Station& s) {
             // 61 days is one past the 60-day limit the age verdict names.
             s.Exec(QStringLiteral(
                 "update CODCXCOLET set DTGERA_CX = current_date - 61 where CODIGO_CX = 4120701"));
         },
         4120701,
         {idade},
         {}},
        {"invoiced item", noSetup, 4120701, {QStringLiteral("Item de Pedido Faturado.")}, {}},
        {"invoiced items allowed, not moved in stock",
         param("ATU_CAIXA_COLETIVA", "ATU_ITEM_PED_FATURADO", nullptr),
         4120701,
         {atualizada, QStringLiteral("Pedido Faturado não será baixado no estoque!")},
         QStringLiteral("041207-001")},
        {"updated box, order with pending boxes", noSetup, 4120101, {jaAtualizado}, {}},
        {"updated box, order read completely", noSetup, 4120201, {concluido}, {}},
        {"updated box without tracking per box",
         param("PROD_ESTOQUE", "PROD_ESTOQUE_MOV_CXCOLET", "N"),
         4120101,
         {jaAtualizado},
         {}},
        {"updated box of a read order without tracking",
         param("PROD_ESTOQUE", "PROD_ESTOQUE_MOV_CXCOLET", "N"),
         4120201,
         {concluido},
         {}},
        {"tracked per box, no ready-delivery type: enters the stock again",
         param("ATU_CAIXA_COLETIVA", "TIPO_PED_EST_PRONTA_ENTREGA", nullptr),
         4120101,
         {},
         QStringLiteral("041201-001")},
        {"tracked per box, ready-delivery order: enters the stock again",
         noSetup,
         4120403,
         {},
         QStringLiteral("041204-002")},
        {"cancelled box",
         noSetup,
         4120301,
         {QStringLiteral("Código CANCELADO em ") + yesterdayAt1620() + '.'},
         {}},
        {"required sectors not booked",
         noSetup,
         4120901,
         {QStringLiteral("Obrigatório a atualização no Setor 04,05.")},
         {}},
        {"required group not booked",
         param("ATU_CAIXA_COLETIVA", "OBRIG_ULT_SETOR_AGRUP_ATU", "08"),
         4120901,
         {QStringLiteral("Obrig. atualiz. de um setor agrup. no Setor 08.")},
         {}},
        {"required list kept to the product's sectors",
         param("ATU_CAIXA_COLETIVA", "OBRIG_ULTIMO_SETOR_ATUALIZADO", "03,05"),
         4120901,
         {QStringLiteral("Obrigatório a atualização no Setor 05.")},
         {}},
        {"no required sector passed by the product",
         param("ATU_CAIXA_COLETIVA", "OBRIG_ULTIMO_SETOR_ATUALIZADO", "03"),
         4120901,
         {atualizada},
         QStringLiteral("041209-001")},
        {"ticket without a stock branch",
         noSetup,
         4120903,
         {QStringLiteral("FILIAL não configurada na ficha de produção.")},
         {}},
        {"stock branch not forced",
         param("ATU_CAIXA_COLETIVA", "FORCAR_FILIAL_EST_PR", "N"),
         4120903,
         {atualizada},
         QStringLiteral("041209-003")},
    };
    // A fresh station per case, so no setup or booking carries over to the next case.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        c.setup(station);
        station.Start();
        station.Scan(Label12(c.box));
        EXPECT_EQ(station.Verdicts(), c.verdicts);
        // edPed shows the order and item as "order-item" only when the box was accepted and shown.
        EXPECT_EQ(station.Engine().Display()[TDisplay::edPed], c.edPed);
    }
}

// A rejection changes nothing in the database.
TEST(AcceptanceRules, ARejectedBoxIsLeftAsItWas) {
    // Box 4120901 is rejected for the sectors it still needs (see the rule cases above).
    Station station;
    station.Start();
    station.Scan(Label12(4120901));
    ASSERT_EQ(station.Verdicts().size(), 1);
    // Every statement the scan sent is a select. A rejection writes nothing, so it does not rely
    // on a rollback.
    for (const TTraceEvent& event : station.Statements())
        EXPECT_TRUE(event.sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            << event.sql.toStdString();
    EXPECT_TRUE(station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120901"))
                    .isNull());
}

// A product that passes no sector keeps the required list as written: the
// count's list is quoted item by item.
TEST(AcceptanceRules, RequiredSectorsAreQuotedIntoTheCount) {
    // The OBRIG_ULTIMO_SETOR_ATUALIZADO text, the tail the count statement must end with, and the
    // first verdict.
    struct Case {
        const char* required;
        const char* inList;
        QString verdict;
    };
    // A quote inside an entry is doubled ("0'4" becomes '0''4'), blanks are trimmed and empty
    // entries dropped from the list. The verdict still quotes the parameter exactly as written.
    const Case cases[] = {
        {"0'4,05", "and P.SETOR_PS in ('0''4','05')",
         QStringLiteral("Obrigatório a atualização no Setor 0'4,05.")},
        {",04 , 05", "and P.SETOR_PS in ('04','05')",
         QStringLiteral("Obrigatório a atualização no Setor ,04 , 05.")},
        {"01,02", "and P.SETOR_PS in ('01','02')", QStringLiteral("Etiqueta Atualizada.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required);
        Station station;
        // Item 009 of order 041201 is a product with no sectors of its own. This way the required
        // list cannot be cut down to the product's sectors, as the rule cases do.
        station.AddProductWithoutSectors();
        station.AddItem(QStringLiteral("041201"), QStringLiteral("009"), QStringLiteral("SEMSETOR"),
                        QStringLiteral("000454"), QStringLiteral("0001"));
        station.AddBox(4129901, QStringLiteral("041201"), QStringLiteral("009"), 1);
        station.SetParam(kAtu, QStringLiteral("OBRIG_ULTIMO_SETOR_ATUALIZADO"),
                         QString::fromUtf8(c.required));
        station.Start();
        station.Scan(Label12(4129901));
        // Exactly one count of bookings is sent for the scan.
        const auto counts = station.StatementsWith(QStringLiteral("QTDE_REG from PRODUCAO_SETOR P"));
        ASSERT_EQ(counts.size(), 1);
        EXPECT_TRUE(counts[0].sql.endsWith(QString::fromUtf8(c.inList))) << counts[0].sql.toStdString();
        // The ticket 0001 of the added item is bound as a parameter and is not written into the
        // text.
        EXPECT_EQ(TracedParam(counts[0], QStringLiteral("SUBFICHA")).toString(), QStringLiteral("0001"));
        EXPECT_EQ(station.Verdicts().value(0), c.verdict);
    }
}

// ---------------------------------------------------------------- what an accepted box shows

TEST(AcceptedBox, ShowsTheBoxOrderProductCustomerAndSizes) {
    Station station;
    station.Start();
    // A 10-character label of box 4120102, the item's second volume, as edVol shows.
    station.Scan(Label10(4120102));
    const TDisplay& d = station.Engine().Display();
    EXPECT_EQ(d[TDisplay::edPed], QStringLiteral("041201-001"));
    EXPECT_EQ(d[TDisplay::edVol], QStringLiteral("2"));
    EXPECT_EQ(d[TDisplay::edProd], QStringLiteral("21001 - SAPATO SOCIAL COURO PRETO"));
    EXPECT_EQ(d[TDisplay::edPadron], QStringLiteral("001 - PRETO - SOLA DE COURO"));
    EXPECT_EQ(d[TDisplay::edCli], QStringLiteral("001250 - LOJAS PASSARELA CALÇADOS LTDA"));
    EXPECT_EQ(d[TDisplay::edProg], QStringLiteral("000451"));
    EXPECT_EQ(d[TDisplay::edFicha], QStringLiteral("0001"));
    EXPECT_EQ(d[TDisplay::edPar], QStringLiteral("12"));
    // One size per entry, lined up with the grade below: 1+2+3+3+2+1 pairs, the 12 of edPar.
    EXPECT_EQ(d[TDisplay::edNumeracao], QStringLiteral("38 39 40 41 42 43"));
    EXPECT_EQ(d[TDisplay::edGrade], QStringLiteral("01 02 03 03 02 01"));
    // Box 4120101 of the ticket was read, this one counts as read too.
    EXPECT_EQ(d[TDisplay::edTotParFicha], QStringLiteral("24 / 24"));

    // The next scan clears every field first.
    station.Scan(QStringLiteral("ABCDEFGHIJ"));
    // After a scan that finds no box, every display field is empty, not just those the box would
    // have filled.
    for (const QString& field : station.Engine().Display().fields)
        EXPECT_TRUE(field.isEmpty());
}

// A ticket of 100 live pairs, 40 read, a box of 10 being read: 50 / 100.
TEST(AcceptedBox, TicketPairsCountThisBoxAsRead) {
    // exibir is the EXIBIR_TOT_PAR_FICHA setting. scannedPairs is both the size of the scanned box
    // and whether the ticket gets its other boxes.
    struct Case {
        const char* name;
        bool exibir;
        int scannedPairs;
        QString shown;
    };
    const Case cases[] = {
        {"progress once this box counts", true, 10, QStringLiteral("50 / 100")},
        {"a ticket without pairs shows nothing", true, 0, QString()},
        {"field switched off", false, 10, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        // Ticket 0099 of program 000455 with 100 pairs, for item 041201/099.
        station.Exec(QStringLiteral("insert into PRODUCAO (PROG_PR, FICHA_PR, QTDE_PR, FILIAL_EST_PR) values "
                                    "('000455', '0099', 100, 1)"));
        station.Exec(QStringLiteral(
            "insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PADRON_IT, PROG_IT, FICHA_IT, SIT_IT) "
            "values ('041201', '099', '21001', '001', '000455', '0099', 'P')"));
        // The box being scanned, box 4129900, holds scannedPairs pairs.
        station.Exec(QStringLiteral("insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, VOLUME_CX, "
                                    "TALAO_CX, QTDEPAR_CX, DTGERA_CX) "
                                    "values (4129900, '041201', '099', 1, 1, %1, current_date)")
                         .arg(c.scannedPairs));
        // Ten more boxes of 10 pairs, volumes 2 to 11. Boxes 1–4 were read yesterday (40 pairs)
        // and box 10 is cancelled. 40 read plus the 10 being scanned give 50, shown against 100.
        // With 0 pairs the ticket has no boxes with pairs, and the field stays empty.
        if (c.scannedPairs > 0) {
            for (int i = 1; i <= 10; ++i)
                station.Exec(
                    QStringLiteral(
                        "insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, VOLUME_CX, TALAO_CX, "
                        "QTDEPAR_CX, DTGERA_CX, DTATUALIZ_CX, DATA_CANC_CX) values (%1, '041201', "
                        "'099', %2, 1, 10, current_date, %3, %4)")
                        .arg(4129900 + i)
                        .arg(i + 1)
                        .arg(i <= 4 ? QStringLiteral("current_date - 1") : QStringLiteral("null"))
                        .arg(i == 10 ? QStringLiteral("current_date") : QStringLiteral("null")));
        }
        station.SetParam(kAtu, QStringLiteral("EXIBIR_TOT_PAR_FICHA"),
                         c.exibir ? QStringLiteral("S") : QStringLiteral("N"));
        // With no station sector and no required sectors, the new item passes the rules without
        // any bookings.
        station.SetParam(kAtu, QStringLiteral("SETOR_ATU_PRODUCAO_SETOR"), QString());
        station.SetParam(kAtu, QStringLiteral("OBRIG_ULTIMO_SETOR_ATUALIZADO"), QString());
        station.Start();
        station.Scan(Label12(4129900));
        // The box must be accepted and shown before its ticket total is checked.
        ASSERT_EQ(station.Engine().Display()[TDisplay::edPed], QStringLiteral("041201-099"));
        EXPECT_EQ(station.Engine().Display()[TDisplay::edTotParFicha], c.shown);
    }
}

// The history dialog appears only when the company is exactly "PARVIK" (the lowercase name does
// not count) and the customer is 2210.
TEST(AcceptedBox, CustomerHistoryIsShownToParvikOnly) {
    struct Case {
        const char* company;
        int customer;
        QStringList boxes;
    };
    const QString historico = QStringLiteral("Entregar somente de segunda a sexta, das 8h às 17h.");
    const Case cases[] = {
        {"PARVIK", 2210, {historico}},
        {"PARVIK", 1250, {}},
        {"parvik", 2210, {}},
        {"PASSOFIRME", 2210, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + " " + std::to_string(c.customer));
        Station station(QString::fromLatin1(c.company));
        station.Exec(
            QStringLiteral("update PEDVENDA set CODCLI_PV = %1 where NUM_PV = '041201'").arg(c.customer));
        station.Start();
        station.Scan(Label10(4120102));
        ASSERT_EQ(station.Verdicts(), QStringList{QStringLiteral("Etiqueta Atualizada.")});
        EXPECT_EQ(station.BoxTexts(), c.boxes);
        if (!c.boxes.isEmpty()) {
            // The history comes as a plain message with no icon and only an OK button.
            EXPECT_EQ(station.dialogs.Shown()[0].icon, TMsgIcon::None);
            EXPECT_EQ(station.dialogs.Shown()[0].buttons, int(mbOK));
        }
    }
}

// ---------------------------------------------------------------- verdicts

TEST(Verdicts, RedOrGreenWithTheHintInUpperCaseAndTheirTones) {
    using Tone = TRecordingTonePlayer::Tone;
    // alerta is the ALERTA_SONORO setting. hint is the verdict text in upper case, and tones is
    // what the recording player must have played.
    struct Case {
        const char* name;
        const char* alerta;
        QString barcode;
        QColor color;
        QString hint;
        QVector<Tone> tones;
    };
    // Four tones mark an error and two mark a success. The pairs are compared exactly as recorded.
    const QVector<Tone> erro{{1800, 100}, {1450, 100}, {1800, 100}, {1450, 250}};
    const QVector<Tone> sucesso{{2450, 120}, {2800, 140}};
    // Tones play only when ALERTA_SONORO is exactly "S". The lowercase "s" gives the same verdict
    // but stays silent.
    const Case cases[] = {
        {"error with tones", "S", QStringLiteral("ABCDEFGHIJ"), QColor(255, 0, 0),
         QStringLiteral("CÓDIGO INVÁLIDO."), erro},
        {"success with tones", "S", Label10(4120102), QColor(0, 128, 0),
         QStringLiteral("ETIQUETA ATUALIZADA."), sucesso},
        {"error without tones",
         "N",
         QStringLiteral("ABCDEFGHIJ"),
         QColor(255, 0, 0),
         QStringLiteral("CÓDIGO INVÁLIDO."),
         {}},
        {"tones only for exactly S",
         "s",
         Label10(4120102),
         QColor(0, 128, 0),
         QStringLiteral("ETIQUETA ATUALIZADA."),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        station.SetParam(kAtu, QStringLiteral("ALERTA_SONORO"), QString::fromLatin1(c.alerta));
        station.Start();
        // A freshly started station shows no verdict before its first scan.
        EXPECT_FALSE(station.Engine().Verdict().visible);
        station.Scan(c.barcode);
        const TVerdict& v = station.Engine().Verdict();
        EXPECT_TRUE(v.visible);
        EXPECT_EQ(v.color, c.color);
        EXPECT_EQ(v.hint, c.hint);
        EXPECT_EQ(station.ScanTones(), c.tones);
    }
}

// A verdict stays until the next one: a scan that says nothing keeps it.
TEST(Verdicts, AScanWithoutVerdictKeepsThePreviousOne) {
    Station station;
    station.Start();
    station.Scan(QStringLiteral("ABCDEFGHIJ"));
    station.Scan(Label12(4121201)); // ticket 0000: only the alert
    EXPECT_TRUE(station.Verdicts().isEmpty());
    // The verdict of the garbled scan is still the one on screen.
    EXPECT_EQ(station.Engine().Verdict().text, QStringLiteral("Código inválido."));
}

} // namespace
