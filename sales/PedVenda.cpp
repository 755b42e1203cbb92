/*
 * Computes the net value of each item of one sales order from the discounts stored on the order
 * and on its items. Carregar reads the rounding parameter and runs the order and item statements.
 * It then builds the item list with an index by item number, runs CalcularItem on each item in
 * list order, and puts whatever remains of the shared value discount on the first item.
 * CalcularItem depends on the order values and mode stored by Carregar. ObterItem and Itens return
 * the results of the last load.
 */
#include "sales/PedVenda.h"

#include "core/Rounding.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

#include <cmath>

namespace {

const QString kEmpresa = QStringLiteral("SELECT NOME_EMPRESA FROM CONFIG");

// The group and key are fixed, so they are written into the text.
const QString kArredondar = QStringLiteral(
    "select VALOR_PA from PARAM where GRUPO_PA = 'ITENSPV' and PARAM_PA = 'ARREDONDAR_CALC_PERC_DESCTO'");

// Both totals count only items whose SIT_IT is not 'C' and whose STATUS_IT is not 'C' or is null,
// each item priced by its grade quantities summed from ITENSPVGRADE.
const QString kPedido = QStringLiteral(
    "SELECT P.DESCTO_PV, P.VRDESCTO_PV, P.PDESCTO_TAB_PV, P.DESCTO_APROVADO_PV, P.PABAT_TAB_PV, "
    "P.VRABAT_TAB_PV, P.APLICAR_VR_DESCTO_PROMOCAO_PV,\n"
    "(SELECT SUM(I.preco_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = "
    "I.pedido_it AND G.item_it = I.item_it))\n"
    "FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR "
    "I.STATUS_IT IS NULL)) AS TOTAL_PEDIDO,\n"
    "(SELECT SUM(I.preco_bruto_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = "
    "I.pedido_it AND G.item_it = I.item_it))\n"
    "FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR "
    "I.STATUS_IT IS NULL)) AS TOTAL_PEDIDO_BRUTO\n"
    "FROM PEDVENDA P WHERE P.num_pv = :pedido");

// Unlike the order totals, this reads every item of the order, cancelled ones included;
// TOTAL_PARES sums the grade quantities and TOTAL_EMB counts the packing rows.
const QString kItens = QStringLiteral(
    "SELECT I.ITEM_IT, I.VRDESCTO_IT, I.PDESCTO_IT, I.PRECO_IT, I.PRECO_BRUTO_IT, I.SIT_IT, I.STATUS_IT, "
    "I.NF_IT, I.MULTGRADE_IT, I.VR_DESCTO_COMIS_IT, I.VR_DESCTO_PROMOCAO_IT,\n"
    "(SELECT SUM(G.QTPED_IT) FROM ITENSPVGRADE G WHERE G.PEDIDO_IT = I.PEDIDO_IT AND G.ITEM_IT = "
    "I.ITEM_IT) AS TOTAL_PARES,\n"
    "(SELECT COUNT(*) FROM ITENSPV_EMBALAGEM E WHERE E.PEDIDO_IT = I.PEDIDO_IT AND E.ITEM_IT = "
    "I.ITEM_IT) AS TOTAL_EMB\n"
    "FROM ITENSPV I WHERE I.PEDIDO_IT = :PEDIDO");

// The company whose order discounts apply in sequence, without a share of
// the value discount per item.
const QString kEmpresaSequencial = QStringLiteral("TORVE");

double real(TSQLQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsFloat();
}

QString text(TSQLQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsString();
}

// Cancelled items have no volumes. Otherwise a multiplier of 1 uses the packing count (at least
// 1), a larger multiplier with packings uses their product, and anything else uses the multiplier
// itself. So MultGrade 3 with 2 packings gives 6 and with none gives 3, while MultGrade 1 with
// none gives 1.
int volumes(const TItemPedido& item) {
    if (item.Situacao == QLatin1String("C") || item.Status == QLatin1String("C"))
        return 0;
    const int m = item.MultGrade;
    const int e = item.QtdeEmbalagens;
    if (m == 1)
        return e > 0 ? e : 1;
    return e > 0 && m > 1 ? e * m : m;
}

} // namespace

double Arredondar2(double valor) {
    return RoundDecimal(2, valor);
}

double PercentualCombinado(double desconto, double descontoTabela) {
    // Worked: desconto 10 and descontoTabela 5 give 90 × 5 = 450 hundredths, so the result is 10 +
    // 4.50 = 14.5, the same as 10% followed by 5% of the rest.
    const qint64 centesimos = qint64(RoundDecimal(0, (100 - desconto) * descontoTabela));
    return desconto + centesimos / 100.0;
}

double ArredondarPrecoLiquido(double valor) {
    // The 15-digit round trip drops the binary error first, so that a
    // written half (0.00005) is a half.
    const double escalado = QString::number(valor * 10000, 'g', 15).toDouble();
    // With valor 1.00005 the scaled 10000.5 goes to 10000, giving 1.0000; with 1.00015 the scaled
    // 10001.5 goes to 10002, giving 1.0002.
    return std::nearbyint(escalado) / 10000; // the default mode: halves to even
}

TPedVenda::TPedVenda(TSQLConnection* connection, QObject* parent)
    : QObject(parent)
    , sqlEmpresa(NewQuery(*this, "sqlEmpresa", kEmpresa))
    , sqlPedido(NewQuery(*this, "sqlPedido", kPedido))
    , sqlItens(NewQuery(*this, "sqlItens", kItens))
    , m_connection(connection) {
    setObjectName(QStringLiteral("PedVenda"));
    for (TSQLQuery* q : {sqlEmpresa, sqlPedido, sqlItens})
        q->SetSQLConnection(connection);
    sqlEmpresa->Open();
    if (!sqlEmpresa->Eof())
        m_nomeEmpresa = sqlEmpresa->FieldByName(QStringLiteral("NOME_EMPRESA")).AsString();
}

bool TPedVenda::lerArredondamento() const {
    TOneShotQuery q(m_connection, kArredondar);
    q.Open();
    const QString valor = q.Eof() ? QString() : q.FieldByName(QStringLiteral("VALOR_PA")).AsString();
    // Only the value N switches rounding off; a missing row or any other value keeps it on.
    return valor != QLatin1String("N");
}

void TPedVenda::Carregar(const QString& pedido, bool bruto) {
    // Read again on each load, so a parameter changed between loads takes effect with the next
    // order.
    m_arredondar = lerArredondamento();
    m_bruto = bruto;
    sqlPedido->ParamByName(QStringLiteral("pedido")).setAsString(pedido);
    sqlPedido->Open();
    sqlItens->ParamByName(QStringLiteral("PEDIDO")).setAsString(pedido);
    sqlItens->Open();

    m_itens.clear();
    m_indice.clear();
    m_valores = TValoresPedido();

    if (!sqlPedido->Eof()) {
        TSQLQuery& p = *sqlPedido;
        m_valores.TotalPedido = real(p, "TOTAL_PEDIDO");
        m_valores.TotalPedidoBruto = real(p, "TOTAL_PEDIDO_BRUTO");
        m_valores.Desconto = real(p, "DESCTO_PV");
        m_valores.VrDesconto = real(p, "VRDESCTO_PV");
        m_valores.DescontoAprovado = text(p, "DESCTO_APROVADO_PV");
        m_valores.PercDescontoTabela = real(p, "PDESCTO_TAB_PV");
        m_valores.PercAbatimentoTabela = real(p, "PABAT_TAB_PV");
        m_valores.VrAbatimentoTabela = real(p, "VRABAT_TAB_PV");
        m_valores.AplicarDescontoPromocao = text(p, "APLICAR_VR_DESCTO_PROMOCAO_PV");
    }

    // Columns looked up once per load, not once per item.
    TSQLQuery& i = *sqlItens;
    TField& fItem = i.FieldByName(QStringLiteral("ITEM_IT"));
    TField& fVrDesconto = i.FieldByName(QStringLiteral("VRDESCTO_IT"));
    TField& fPercDesconto = i.FieldByName(QStringLiteral("PDESCTO_IT"));
    TField& fPreco = i.FieldByName(QStringLiteral("PRECO_IT"));
    TField& fPrecoBruto = i.FieldByName(QStringLiteral("PRECO_BRUTO_IT"));
    TField& fSituacao = i.FieldByName(QStringLiteral("SIT_IT"));
    TField& fStatus = i.FieldByName(QStringLiteral("STATUS_IT"));
    TField& fNotaFiscal = i.FieldByName(QStringLiteral("NF_IT"));
    TField& fMultGrade = i.FieldByName(QStringLiteral("MULTGRADE_IT"));
    TField& fVrComissao = i.FieldByName(QStringLiteral("VR_DESCTO_COMIS_IT"));
    TField& fVrPromocao = i.FieldByName(QStringLiteral("VR_DESCTO_PROMOCAO_IT"));
    TField& fPares = i.FieldByName(QStringLiteral("TOTAL_PARES"));
    TField& fEmbalagens = i.FieldByName(QStringLiteral("TOTAL_EMB"));
    double soma = 0;
    double somaBruta = 0;
    for (; !i.Eof(); i.Next()) {
        TItemPedido item;
        const double preco = fPreco.AsFloat();
        const double precoBruto = fPrecoBruto.AsFloat();
        item.Preco = bruto ? precoBruto : preco;
        item.QtdePares = fPares.AsFloat();
        item.VrDesconto = fVrDesconto.AsFloat();
        item.VrDescontoComissao = fVrComissao.AsFloat();
        item.VrDescontoPromocao = fVrPromocao.AsFloat();
        item.PercDesconto = fPercDesconto.AsFloat();
        item.Item = fItem.AsString();
        item.Situacao = fSituacao.AsString();
        item.Status = fStatus.AsString();
        item.NotaFiscal = fNotaFiscal.AsString();
        item.MultGrade = fMultGrade.AsInteger();
        item.QtdeEmbalagens = fEmbalagens.AsInteger();
        item.Carregado = true;
        // A repeated item number replaces the earlier item at its position, so the list keeps one
        // entry per number and the later row wins.
        const auto stored = m_indice.constFind(item.Item);
        if (stored != m_indice.constEnd()) {
            m_itens[*stored] = item;
        } else {
            m_indice.insert(item.Item, m_itens.size());
            m_itens.append(item);
        }
        soma += preco * item.QtdePares;
        somaBruta += precoBruto * item.QtdePares;
    }
    // When the order statement gives a total of zero, the sums over the item rows loaded here take
    // its place.
    if (m_valores.TotalPedido == 0)
        m_valores.TotalPedido = soma;
    if (m_valores.TotalPedidoBruto == 0)
        m_valores.TotalPedidoBruto = somaBruta;
    sqlPedido->Close();
    sqlItens->Close();

    double resto = m_valores.VrDesconto;
    // Items come fresh from the loop above, so an item without a share subtracts zero. Example:
    // 10.00 spread over three items of 100.00 each, with TotalPedido 300, gives shares of 3.33
    // each and leaves 0.01 for the first item.
    for (TItemPedido& item : m_itens) {
        CalcularItem(item);
        resto -= item.VrDescontoRateado;
    }
    // The order's value discount is spent to the cent: what the shares
    // left over (all of it when no item had a share) goes on the first item.
    if (resto != 0 && !m_itens.isEmpty()) {
        m_itens.first().TotalLiquido -= resto;
        m_itens.first().TotalDesconto += resto;
    }
}

const TItemPedido* TPedVenda::ObterItem(const QString& item) const {
    const auto found = m_indice.constFind(item);
    // The pointer addresses m_itens and stays valid only until the next Carregar clears the list.
    return found == m_indice.constEnd() ? nullptr : &m_itens.at(*found);
}

void TPedVenda::CalcularItem(TItemPedido& item) {
    const TValoresPedido& v = m_valores;
    const double p = item.QtdePares;
    const double u = item.Preco;

    double g = p * u;
    item.VrAbatimento = 0;
    if (m_bruto) {
        // In gross mode the table rebates come off first, each rounded to cents and each computed
        // on the unrebated g: g 200, a rebate of 5% and a value rebate of 30 over a gross order of
        // 600 take 10 + 10, so g becomes 180 and VrAbatimento 20.
        double b = g;
        if (v.PercAbatimentoTabela > 0)
            b -= Arredondar2(g * v.PercAbatimentoTabela / 100);
        if (v.VrAbatimentoTabela > 0 && v.TotalPedidoBruto > 0)
            b -= Arredondar2(g * v.VrAbatimentoTabela / v.TotalPedidoBruto);
        item.VrAbatimento = g - b;
        g = b;
    }

    // The per-pair value and commission discounts are taken unrounded; the promotion discount is
    // rounded to cents and is taken unless the order's flag is N.
    double n = g - p * item.VrDesconto - p * item.VrDescontoComissao;
    if (v.AplicarDescontoPromocao != QLatin1String("N"))
        n -= Arredondar2(p * item.VrDescontoPromocao);

    item.Volumes = volumes(item);

    if (item.PercDesconto > 0) {
        // Rounding turns the unit discount and the discounted unit price into whole cents before
        // multiplying. In net mode, u 9.99 with 7.5% and 10 pairs gives 0.75 off and 9.24 × 10 =
        // 92.40, so 7.50 comes off n; unrounded, 92.4075 takes 7.4925.
        if (m_arredondar) {
            const double unitario = u - Arredondar2(u * item.PercDesconto / 100);
            n -= g - Arredondar2(unitario) * p;
        } else {
            const double unitario = u - u * item.PercDesconto / 100;
            n -= g - unitario * p;
        }
    }

    // The order's own discounts apply only when DESCTO_APROVADO_PV is not N, and always in gross
    // mode.
    if (v.DescontoAprovado != QLatin1String("N") || m_bruto) {
        if (m_nomeEmpresa == kEmpresaSequencial) {
            // This variant takes the order's whole value discount off the base w, not a per-item
            // share, and applies the table percentage to what the order percentage left. With n
            // 100, no value discount, and 10% then 5%, it takes 10.00 and 4.50 and leaves 85.50.
            double w = n - v.VrDesconto;
            if (v.Desconto > 0) {
                n -= Arredondar2(w * v.Desconto / 100);
                w -= Arredondar2(w * v.Desconto / 100);
            }
            if (v.PercDescontoTabela > 0)
                n -= Arredondar2(w * v.PercDescontoTabela / 100);
        } else {
            // The base is the unit price after the item's own value and percentage discounts,
            // rounded to cents, apart from the rebates and the promotion discount: w 8.75 with 3
            // pairs and a combined 14.5% takes 3.80625 off n.
            const double w = Arredondar2((u - item.VrDesconto) - item.PercDesconto * u / 100);
            const double x = w * p;
            if (v.Desconto > 0 || v.PercDescontoTabela > 0) {
                const double c = PercentualCombinado(v.Desconto, v.PercDescontoTabela);
                const double y = (w - w * c / 100) * p;
                n -= x - y;
            }
            if (v.VrDesconto > 0 && v.TotalPedido > 0) {
                // The share of the order's value discount is the item's gross value against the
                // order total, rounded to cents.
                item.VrDescontoRateado = Arredondar2(g * v.VrDesconto / v.TotalPedido);
                n -= item.VrDescontoRateado;
            }
        }
    }

    item.TotalLiquido = n;
    item.TotalBruto = g;
    item.TotalDesconto = g - n;
}
