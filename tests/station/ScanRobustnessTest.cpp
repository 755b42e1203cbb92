// Whatever the barcode reader types, a scan ends with the station ready for
// the next one; a database error ends the scan and leaves what was written
// before it.
#include "StationFixture.h"
#include "StationLabels.h"
#include "db/Exception.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Texts a reader, a keyboard or a damaged label can produce: digits,
// letters, signs, blanks, control and non-Latin characters, any length, and
// real labels with a character or two changed.
class BarcodeNoise {
public:
    explicit BarcodeNoise(unsigned seed) : m_rng(seed) {}

    QString Next() {
        if (pick(4) == 0)
            return mutated();
        static const QString pools[] = {
            QStringLiteral("0123456789"),
            QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcz"),
            QStringLiteral("0123456789 -+.,;:'\"\\%_*()[]=\t"),
            QString::fromUtf8("0123456789çÇãéü€漢\u00a0\u200b") + QChar(0) + QChar(0x7f) + QChar(0xd83d),
        };
        const QString& pool = pools[pick(4)];
        const int length = pick(26);
        QString text;
        for (int i = 0; i < length; ++i)
            text += pool[pick(pool.size())];
        return text;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    QString mutated() {
        static const qint64 boxes[] = {4120102, 4120103, 4120201, 4120301, 4120401,
                                       4120601, 4120901, 4121106, 4121201};
        const qint64 box = boxes[pick(9)];
        QString text = pick(2) ? Label12(box) : Label10(box);
        for (int changes = pick(3); changes > 0; --changes)
            text[pick(text.size())] = QLatin1Char(char('0' + pick(10)));
        return text;
    }

    std::mt19937 m_rng;
};

TEST(ScanRobustness, AnyTextEndsInAVerdictWithTheStationReady) {
    Station station;
    // A box no noise reaches: its number is far from every label mutated.
    station.AddBox(7654321, QStringLiteral("041209"), QStringLiteral("001"), 1);
    station.Start();
    BarcodeNoise noise(20240613);
    for (int i = 0; i < 1500; ++i) {
        const QString text = noise.Next();
        SCOPED_TRACE(text.toStdString());
        ASSERT_NO_THROW(station.Scan(text));
        const QString typed = text.left(20);
        EXPECT_EQ(station.Engine().CodBar(), typed.size() < 10 ? typed : QString());
    }
    // And it still reads a label through every rule as before.
    station.Scan(Label12(7654321));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Obrigatório a atualização no Setor 04,05.")});
}

// ---------------------------------------------------------------- database errors

void InjectFailure(Station& station, const QString& table, const QString& condition) {
    TSQLConnection& db = station.erp.connection();
    db.ExecuteDirect(QStringLiteral("create exception E_FALHA_TESTE 'falha injetada'"));
    db.ExecuteDirect(QStringLiteral("create trigger FALHA_TESTE for %1 before insert or update as begin "
                                    "if (%2) then exception E_FALHA_TESTE; end")
                         .arg(table, condition));
}

qint64 Count(Station& station, const QString& sql) {
    return station.Value(sql).toLongLong();
}

void ExpectFailedScan(Station& station, const QString& barcode) {
    try {
        station.Scan(barcode);
        ADD_FAILURE() << "the scan did not fail";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("falha injetada"))) << e.what();
    }
}

// The item is released, then its change log fails: the release stays
// without its log line, like the box and its sector booking before it.
TEST(DatabaseErrorMidScan, AFailedChangeLogLeavesTheReleaseAndTheBoxUpdated) {
    Station station(QStringLiteral("QUILA"));
    InjectFailure(station, QStringLiteral("LOG_ALTERACOES"), QStringLiteral("new.CHAVE_LG = '041201|002'"));
    TScanEngine& engine = station.Start();
    const qint64 volumes = engine.TotalVolumes();
    const qint64 unitsPending =
        Count(station, QStringLiteral("select count(*) from CODCXUNIT where PEDIDO_CX = "
                                      "'041201' and ITEM_CX = '002' and DTBAIXA_CX is null"));

    ExpectFailedScan(station, Label12(4120103));
    EXPECT_FALSE(
        station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120103"))
            .isNull());
    EXPECT_EQ(engine.TotalVolumes(), volumes + 1);
    EXPECT_EQ(
        Count(station, QStringLiteral("select count(*) from PRODUCAO_SETOR where PROG_PS = '000451' and "
                                      "FICHA_PS = '0002' and SETOR_PS = '06'")),
        1);
    EXPECT_EQ(Count(station,
                    QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = 'PRODUCAO_SETOR' and "
                                   "CHAVE_LG = '000451|0002|0000|06'")),
              1);
    EXPECT_EQ(station.Value(QStringLiteral(
                  "select SIT_IT from ITENSPV where PEDIDO_IT = '041201' and ITEM_IT = '002'")),
              QVariant(QStringLiteral("L")));
    EXPECT_EQ(
        Count(station, QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = 'ITENSPV' and "
                                      "DATA_LG >= current_date")),
        0);
    // The scan ended there: the unit boxes come after the release.
    EXPECT_EQ(Count(station,
                    QStringLiteral("select count(*) from CODCXUNIT where PEDIDO_CX = '041201' and ITEM_CX = "
                                   "'002' and DTBAIXA_CX is null")),
              unitsPending);

    // The next box goes through as usual.
    station.Scan(Label10(4120102));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    EXPECT_EQ(station.Value(QStringLiteral(
                  "select SIT_IT from ITENSPV where PEDIDO_IT = '041201' and ITEM_IT = '001'")),
              QVariant(QStringLiteral("L")));
    EXPECT_EQ(engine.TotalVolumes(), volumes + 2);
}

// The box update fails after its sector booking: the booking stays, so the
// same label is refused afterwards as booked by a scan that broke off.
TEST(DatabaseErrorMidScan, AFailedBoxUpdateLeavesTheSectorBooking) {
    Station station;
    InjectFailure(station, QStringLiteral("CODCXCOLET"), QStringLiteral("new.CODIGO_CX = 4120103"));
    TScanEngine& engine = station.Start();
    const qint64 volumes = engine.TotalVolumes();

    ExpectFailedScan(station, Label12(4120103));
    EXPECT_TRUE(station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120103"))
                    .isNull());
    EXPECT_EQ(engine.TotalVolumes(), volumes);
    EXPECT_EQ(
        Count(station, QStringLiteral("select count(*) from PRODUCAO_SETOR where PROG_PS = '000451' and "
                                      "FICHA_PS = '0002' and SETOR_PS = '06'")),
        1);

    station.Scan(Label12(4120103));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Ficha já atualizada neste setor.")});
    station.Scan(Label10(4120102));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    EXPECT_EQ(engine.TotalVolumes(), volumes + 1);
}

// The sector booking itself fails after its change log: nothing of it is
// left pending for the next booking, which is written once.
TEST(DatabaseErrorMidScan, AFailedSectorBookingIsNotCarriedIntoTheNextScan) {
    Station station;
    InjectFailure(station, QStringLiteral("PRODUCAO_SETOR"), QStringLiteral("new.FICHA_PS = '0002'"));
    station.Start();

    ExpectFailedScan(station, Label12(4120103));
    EXPECT_TRUE(station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120103"))
                    .isNull());
    EXPECT_EQ(Count(station,
                    QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = 'PRODUCAO_SETOR' and "
                                   "CHAVE_LG = '000451|0002|0000|06'")),
              1);

    station.Scan(Label10(4120102));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    EXPECT_EQ(
        Count(station, QStringLiteral("select count(*) from PRODUCAO_SETOR where PROG_PS = '000451' and "
                                      "FICHA_PS = '0001' and SUBFICHA_PS = '0002' and SETOR_PS = '06'")),
        1);
    EXPECT_EQ(
        Count(station, QStringLiteral("select count(*) from PRODUCAO_SETOR where PROG_PS = '000451' and "
                                      "FICHA_PS = '0002' and SETOR_PS = '06'")),
        0);
}

} // namespace
