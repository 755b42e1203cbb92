/*
 * Writes a freshly computed net price into PRLIQ_IT for every open order item. The open items
 * arrive ordered by order and item, so one net-mode TPedVenda loads each order once, when its
 * first row arrives. Each item's TotalLiquido, rounded to four decimals, is written by one update
 * statement whose parameters are looked up once. The optional follower receives the items
 * statement once and is stepped once per row, whether or not that row is written.
 */
#include "sales/ReprocessaPrecoLiquido.h"

#include "db/SQLQuery.h"
#include "db/Statements.h"
#include "sales/PedVenda.h"

namespace {

const QString kItensAbertos = QStringLiteral(
    "SELECT PEDIDO_IT, ITEM_IT\n"
    "FROM ITENSPV I\n"
    "WHERE I.SIT_IT IN ('N','P','L','R','A') AND ((I.STATUS_IT IS NULL) or (I.STATUS_IT = '')) AND "
    "I.PEDIDO_IT <> ''\n"
    "order by PEDIDO_IT, ITEM_IT");

const QString kAtualizaPrecoLiquido = QStringLiteral("UPDATE ITENSPV\n"
                                                     "SET PRLIQ_IT = :PRLIQ\n"
                                                     "WHERE PEDIDO_IT = :PEDIDO\n"
                                                     "AND ITEM_IT = :ITEM");

} // namespace

TReprocessamento ReprocessarPrecoLiquido(TSQLConnection& connection,
                                         TAcompanhamentoReprocesso* acompanhamento) {
    TReprocessamento feito;
    TPedVenda pedVenda(&connection);
    TOneShotQuery itens(&connection, kItensAbertos);
    TOneShotQuery atualiza(&connection, kAtualizaPrecoLiquido);
    itens.Open();
    if (acompanhamento)
        acompanhamento->Iniciar(itens);
    TField& fPedido = itens.FieldByName(QStringLiteral("PEDIDO_IT"));
    TField& fItem = itens.FieldByName(QStringLiteral("ITEM_IT"));
    TParam& pPrecoLiquido = atualiza.ParamByName(QStringLiteral("PRLIQ"));
    TParam& pPedido = atualiza.ParamByName(QStringLiteral("PEDIDO"));
    TParam& pItem = atualiza.ParamByName(QStringLiteral("ITEM"));
    QString anterior;
    for (; !itens.Eof(); itens.Next()) {
        const QString pedido = fPedido.AsString();
        const QString numero = fItem.AsString();
        // The zero count forces the first load, whatever anterior holds.
        if (feito.pedidos == 0 || pedido != anterior) {
            pedVenda.Carregar(pedido, false);
            anterior = pedido;
            ++feito.pedidos;
        }
        // A row whose item the loaded order does not hold is skipped and not counted, but it is
        // still stepped.
        if (const TItemPedido* item = pedVenda.ObterItem(numero)) {
            pPrecoLiquido.setAsFloat(ArredondarPrecoLiquido(item->TotalLiquido));
            pPedido.setAsString(pedido);
            pItem.setAsString(numero);
            atualiza.ExecSQL();
            ++feito.itens;
        }
        if (acompanhamento)
            acompanhamento->Passo();
    }
    return feito;
}
