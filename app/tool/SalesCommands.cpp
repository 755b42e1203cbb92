// The order calculator: an order's items with their net values, and the
// reprocessing of the stored net prices of every open item.

#include "app/tool/Commands.h"
#include "core/Sistema.h"
#include "sales/PedVenda.h"
#include "sales/ReprocessaPrecoLiquido.h"

namespace {

// One line per item of the order, in the order the database gives them,
// then the order's totals; --bruto works on the gross prices. --reprocess
// recomputes and stores the net price of every open item instead.
void orderTotals(TToolOutput& output, const QStringList& arguments) {
    const TToolArguments args(arguments, {}, {QStringLiteral("--bruto"), QStringLiteral("--reprocess")});
    if (args.Has(QStringLiteral("--reprocess"))) {
        if (!args.Positional().isEmpty() || args.Has(QStringLiteral("--bruto")))
            throw TToolArguments::Error(QStringLiteral("order-totals --reprocess takes nothing else"));
        GetSistema().Iniciar();
        const TReprocessamento feito = ReprocessarPrecoLiquido(GetSistema().MainConnection());
        output.Line(TJsonObject().number("orders", feito.pedidos).number("items", feito.itens));
        return;
    }
    if (args.Positional().size() > 1)
        throw TToolArguments::Error(QStringLiteral("order-totals takes ORDER [--bruto]"));
    const QString pedido = args.Required(0, "the order number");
    GetSistema().Iniciar();
    TPedVenda pedVenda(&GetSistema().MainConnection());
    pedVenda.Carregar(pedido, args.Has(QStringLiteral("--bruto")));
    double liquido = 0, bruto = 0, desconto = 0;
    qint64 volumes = 0;
    for (const TItemPedido& item : pedVenda.Itens()) {
        output.Line(TJsonObject()
                        .text("item", item.Item)
                        .real("liquido", item.TotalLiquido)
                        .real("bruto", item.TotalBruto)
                        .real("desconto", item.TotalDesconto)
                        .number("volumes", item.Volumes));
        liquido += item.TotalLiquido;
        bruto += item.TotalBruto;
        desconto += item.TotalDesconto;
        volumes += item.Volumes;
    }
    output.Line(TJsonObject()
                    .text("pedido", pedido)
                    .number("itens", pedVenda.Itens().size())
                    .real("liquido", liquido)
                    .real("bruto", bruto)
                    .real("desconto", desconto)
                    .number("volumes", volumes));
}

} // namespace

QVector<TToolCommand> SalesCommands() {
    return {
        {"order-totals", "ORDER [--bruto] | --reprocess",
         "an order's items with their net values; --reprocess stores the net price of every open item",
         orderTotals},
    };
}
