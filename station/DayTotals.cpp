/*
 * Builds the day-total statement as a list of SQL lines, picking the select, the joins and the
 * filters from the station settings. The returned text always carries :DTINI and :DTFIM, and
 * carries :COLEC only when a collection is set, so a caller binds :COLEC only then.
 */
#include "station/DayTotals.h"

#include "core/TextRoutines.h"
#include "station/StationSettings.h"

QStringList ComporTotalDia(TTotalDia total, const TStationSettings& settings) {
    QStringList sql;
    // Pairs adds up the boxes' pair counts; Volumes counts the boxes.
    sql << (total == TTotalDia::Pares ? QStringLiteral("select SUM(CX.qtdepar_cx) AS TOTAL")
                                      : QStringLiteral("select count(*) AS TOTAL"));
    sql << QStringLiteral("from CODCXCOLET CX");
    const bool colecao = !settings.Colecao.isEmpty();
    // Collections 3, 5, 6, 35, 56 and 356 are programmings, the others
    // collections of the products.
    const bool colecaoProgramacao = colecao && QStringLiteral("356").contains(settings.Colecao);
    // The joins are added only with a collection, because only the collection filter needs NOME_PO
    // or COLECAO_PR.
    if (colecao) {
        sql << QStringLiteral(
            "left join ITENSPV IT on CX.PEDIDO_CX=IT.PEDIDO_IT and CX.ITEMPED_CX=IT.ITEM_IT");
        sql << (colecaoProgramacao ? QStringLiteral("left join PROGRAMACAO on PROGRAMACAO.NUM_PO=IT.PROG_IT")
                                   : QStringLiteral("left join PRODUTO PR on PR.COD_PR=IT.PROD_IT"));
    }
    // The end bound is exclusive: the total covers from :DTINI up to, but not including, :DTFIM.
    sql << QStringLiteral("where DTATUALIZ_CX>=:DTINI") << QStringLiteral("and DTATUALIZ_CX<:DTFIM");
    if (settings.TotalPorEsteira && !settings.Esteira.isEmpty())
        sql << QStringLiteral("and ESTEIRA_CX = ") + QuotedStr(settings.Esteira);
    if (colecao)
        sql << (colecaoProgramacao ? QStringLiteral("and NOME_PO=:COLEC")
                                   : QStringLiteral("and COLECAO_PR=:COLEC"));
    // Injection stations count only boxes whose VOLUME_CX is 9999.
    if (settings.IsInjetora())
        sql << QStringLiteral("and VOLUME_CX=9999");
    return sql;
}
