// The production validation on the demo's tickets: the sectors required
// before, the product's sectors, the ticket, sub-ticket and box checks, and
// the earlier bookings of the sector's group.
#include "DmProducaoValidacao.h"
#include "StationFixture.h"

#include <gtest/gtest.h>

namespace {

// One case of the table: the statements run on a fresh station before the validation is built, the
// nine inputs handed to TDadosValidacao in the same order, and the refusal expected from Validar.
struct ValidationCase {
    const char* name;
    // Each statement runs through Station::Exec on the case's own Station, so one case's inserts
    // or updates never reach the next case.
    QStringList setup;
    const char* produto;
    const char* setor;
    const char* prog;
    const char* ficha;
    const char* subficha;
    // The cases show the list split on commas and blanks alike, in the order written: " 05 04"
    // refuses on 05 first, while "04,05" refuses on 04.
    const char* obrigatorios;
    // Booking kind letter: F, T and S each reach their own checks, and an unlisted letter such as
    // X runs only the checks every kind shares.
    const char* tipo;
    // Box code; 0 in the cases that scan no box, i.e. every F and S case.
    qint64 caixa;
    // Compared exactly against Mensagem, and its emptiness also decides the Aceito expected.
    QString refusal; // empty: accepted
};

// Product SEMSETOR has no sector rows, so nothing trims the required list to its sectors; the
// cases that need the whole list or a group's every member use it.
const QString kSemSetor =
    QStringLiteral("insert into PRODUTO (COD_PR, DESC_PR, TAMANHO_PR) values ('SEMSETOR', 'AMOSTRA', '01')");

// Builds an insert of an earlier booking in PRODUCAO_SETOR; extra fills CODCXCOLET_PS and
// ID_SUBPROD_PS as raw SQL, e.g. "null, 7" books sub-production 7 and "4120199, null" books
// another box of the sub-ticket.
QString bookedRow(const char* prog, const char* ficha, const char* subficha, const char* setor,
                  const char* extra = "null, null") {
    // prog, ficha, subficha and setor are quoted in the SQL but extra is pasted in bare, so it
    // must hold two SQL literals separated by a comma.
    return QStringLiteral("insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, "
                          "CODCXCOLET_PS, ID_SUBPROD_PS) values (0, '%1', '%2', '%3', '%4', %5)")
        .arg(QLatin1String(prog), QLatin1String(ficha), QLatin1String(subficha), QLatin1String(setor),
             QLatin1String(extra));
}

// Every case checks three things: Aceito, the exact message, and that Validar ran nothing but
// selects, so the validation only reads.
TEST(ProductionValidation, EveryStageRefusesWithItsMessageOrAccepts) {
    // An empty QString stands for acceptance in the table.
    const QString ok;
    // Most outcomes rest on the demo data: product 31020 does not pass sector 03, so "03,04" is
    // trimmed to 04 and "03" alone to nothing, while SEMSETOR keeps 03 and refuses on it.
    const ValidationCase cases[] = {
        // Sectors required before.
        {"no required sectors", {}, "31020", "06", "000454", "0001", "0000", "", "F", 0, ok},
        {"first required sector not booked", {}, "31020", "06", "000454", "0001", "0000", "04,05", "F", 0,
         QStringLiteral("Setor anterior 04 não foi baixado!")},
        {"list order, blanks separate too", {}, "31020", "06", "000454", "0001", "0000", " 05 04", "F", 0,
         QStringLiteral("Setor anterior 05 não foi baixado!")},
        {"kept to the product's sectors", {}, "31020", "06", "000454", "0001", "0000", "03,04", "F", 0,
         QStringLiteral("Setor anterior 04 não foi baixado!")},
        {"nothing left after keeping the product's sectors", {}, "31020", "06", "000454", "0001", "0000", "03", "F", 0,
         ok},
        {"product without sectors keeps the whole list", {kSemSetor}, "SEMSETOR", "06", "000454", "0001", "0000", "03",
         "F", 0, QStringLiteral("Setor anterior 03 não foi baixado!")},
        {"the whole ticket booked serves every sub-ticket", {}, "21001", "06", "000451", "0001", "0002", "04,05", "T",
         4120102, ok},
        {"a group needs every member", {kSemSetor}, "SEMSETOR", "03", "000455", "0006", "0000", "08", "F", 0,
         QStringLiteral("Setor anterior 06 não foi baixado!")},
        {"a failed group is not made good by a later item", {kSemSetor}, "SEMSETOR", "03", "000455", "0006", "0000",
         "08,07", "F", 0, QStringLiteral("Setor anterior 06 não foi baixado!")},
        {"a group with every member booked", {kSemSetor, bookedRow("000455", "0006", "0000", "06")}, "SEMSETOR", "03",
         "000455", "0006", "0000", "08", "F", 0, ok},
        {"a member the product does not pass", {bookedRow("000455", "0006", "0000", "06")}, "51001", "03", "000455",
         "0006", "0000", "08", "F", 0, QStringLiteral("Setor anterior 06 não foi baixado!")},
        // The product passes the sector.
        {"product does not pass the sector", {}, "51001", "06", "000454", "0004", "0000", "", "F", 0,
         QStringLiteral("Produto não atualiza neste setor.")},
        // Kind of booking the sector takes.
        {"sector taking whole tickets only", {}, "61001", "10", "000456", "0000", "0000", "", "T", 4121201,
         QStringLiteral("Tipo de Atualização Inválida para o Setor.")},
        {"sector taking this kind", {}, "61001", "10", "000456", "0000", "0000", "", "F", 0,
         QStringLiteral("Ficha já atualizada neste setor.")},
        {"sector outside the production sequence",
         {kSemSetor, QStringLiteral("update SETOR set TIPO_ATU_PRODUCAO_SETOR_SE = 'F' where COD_SE = '90'")},
         "SEMSETOR", "90", "000451", "0001", "0001", "", "S", 0, ok},
        // Whole ticket.
        {"ticket not found", {}, "31020", "06", "000454", "0098", "0000", "", "F", 0,
         QStringLiteral("Prog./Ficha não encontrada.")},
        {"a sub-ticket already booked on the sector", {}, "21001", "06", "000451", "0001", "0000", "", "F", 0,
         QStringLiteral("Prog./Ficha possui subfichas baixadas.")},
        // Other kinds.
        {"whole ticket booked before", {}, "21002", "06", "000455", "0002", "0002", "", "T", 4121104,
         QStringLiteral("A ficha principal já foi baixada")},
        {"box not found", {}, "21001", "06", "000451", "0001", "0002", "", "T", 4129999,
         QStringLiteral("Cód. Cx Colet. \"4129999\" não localizado.")},
        {"box without a sub-ticket", {}, "41005", "06", "000455", "0004", "0000", "", "T", 4121107,
         QStringLiteral("Talão inválido ou não gerado.")},
        {"cancelled box",
         {QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PADRON_IT, PROG_IT, FICHA_IT, SIT_IT) "
                         "values (' ', '001', '21001', '001', '000451', '0001', 'C')"),
          QStringLiteral("insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, TALAO_CX, QTDEPAR_CX, "
                         "DATA_CANC_CX) values (4129998, ' ', '001', 3, 12, '2024-03-05 14:07:00')")},
         "21001", "06", "000451", "0001", "0003", "", "T", 4129998,
         QStringLiteral("Cx Colet. CANCELADA em 05/03 14:07.")},
        {"sub-ticket booked from its card", {}, "41005", "06", "000455", "0003", "0001", "", "T", 4121105,
         QStringLiteral("SubFicha Principal já baixada.")},
        {"box booked before", {}, "41005", "06", "000455", "0003", "0002", "", "T", 4121106,
         QStringLiteral("Cód. Cx Colet. ou Cód. SubFicha já baixado.")},
        {"sub-production booked before", {bookedRow("000451", "0001", "0002", "06", "null, 7")}, "21001", "06",
         "000451", "0001", "0002", "", "T", 4120102, QStringLiteral("Cód. Cx Colet. ou Cód. SubFicha já baixado.")},
        {"another box of the sub-ticket booked before", {bookedRow("000451", "0001", "0002", "06", "4120199, null")},
         "21001", "06", "000451", "0001", "0002", "", "T", 4120102,
         QStringLiteral("Ficha já atualizada neste setor.")},
        {"sub-ticket not found", {}, "21001", "06", "000451", "0001", "0009", "", "S", 0,
         QStringLiteral("SubFicha não encontrada.")},
        {"sub-ticket found", {}, "21001", "07", "000451", "0001", "0002", "", "S", 0, ok},
        {"another letter: common checks only", {}, "31020", "06", "000454", "0001", "0000", "", "X", 0, ok},
        {"another letter after a whole-ticket booking", {}, "21002", "06", "000455", "0002", "0000", "", "X", 0,
         QStringLiteral("A ficha principal já foi baixada")},
        // Earlier bookings of the group.
        {"a sector grouped under this one", {}, "31020", "06", "000455", "0005", "0000", "", "F", 0,
         QStringLiteral("Ficha atualizada no setor \"09\" desse Agrupamento")},
        {"another sector of the same group", {}, "31020", "06", "000455", "0006", "0000", "", "F", 0,
         QStringLiteral("Ficha já atualizada em outro setor do mesmo grupo.")},
        {"the grouping sector itself", {}, "31010", "06", "000455", "0007", "0000", "", "F", 0,
         QStringLiteral("Ficha já atualizada no setor de Agrupamento.")},
        {"a sector without a group", {}, "31020", "04", "000454", "0001", "0000", "", "F", 0, ok},
    };
    // One test loops over all cases; each gets a new Station, so the earlier bookings a case needs
    // come only from its own setup.
    for (const ValidationCase& c : cases) {
        // Shared by every case in this test, so the trace names the failing case in gtest's
        // output.
        SCOPED_TRACE(c.name);
        Station station;
        for (const QString& sql : c.setup)
            station.Exec(sql);
        TSQLConnection& connection = station.erp.connection();
        // Filled only by the hook below, with every statement that is not a select.
        QStringList writes;
        // A statement counts as a write unless its trimmed text starts with "select" in any case,
        // so an insert, update, delete or procedure call issued by Validar ends up in writes.
        connection.SetTraceHook([&](const TTraceEvent& event) {
            if (event.kind == TTraceEvent::Statement && !event.sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                writes << event.sql;
        });
        // Parent for the data module; it lives to the end of the iteration, after Validar returns.
        QObject owner;
        TdmProducaoValidacao validacao(
            &owner, TDadosValidacao(QString::fromLatin1(c.produto), QString::fromLatin1(c.setor),
                                    QString::fromLatin1(c.prog), QString::fromLatin1(c.ficha),
                                    QString::fromLatin1(c.subficha), QString::fromLatin1(c.obrigatorios),
                                    QString::fromLatin1(c.tipo), c.caixa, &connection));
        const TRetorno retorno = validacao.Validar();
        // Cleared before the checks: writes is destroyed before station, so a hook left in place
        // could run during the station's teardown with a dangling reference.
        connection.SetTraceHook({});
        EXPECT_EQ(retorno.Aceito, c.refusal.isEmpty());
        EXPECT_EQ(retorno.Mensagem, c.refusal);
        // On failure the captured statements are printed one per line.
        EXPECT_TRUE(writes.isEmpty()) << writes.join('\n').toStdString();
    }
}

} // namespace
