#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

class TSQLConnection;
class TSQLQuery;

// One order item as the calculator reads and computes it.
struct TItemPedido {
    double Preco = 0; // gross unit price in the gross mode, net otherwise
    double QtdePares = 0;
    double VrDesconto = 0;         // per pair
    double VrDescontoComissao = 0; // per pair
    double VrDescontoPromocao = 0; // per pair
    double PercDesconto = 0;
    double TotalLiquido = 0;
    double TotalBruto = 0;
    double TotalDesconto = 0;
    double VrDescontoRateado = 0; // the item's share of the order's value discount
    QString Item;
    bool Carregado = false;
    QString Situacao;
    QString Status;
    QString NotaFiscal;
    int MultGrade = 0;
    int QtdeEmbalagens = 0;
    int Volumes = 0;
    double VrAbatimento = 0; // the price table's rebate, gross mode only
};

// The order's own values, as the order statement reads them.
struct TValoresPedido {
    double TotalPedido = 0;
    double TotalPedidoBruto = 0;
    double Desconto = 0;      // DESCTO_PV, percentage
    double VrDesconto = 0;    // VRDESCTO_PV, for the whole order
    QString DescontoAprovado; // "N": the order's discounts are not approved
    double PercDescontoTabela = 0;
    double PercAbatimentoTabela = 0;
    double VrAbatimentoTabela = 0;
    QString AplicarDescontoPromocao; // "N": the items' promotion discounts are left out
};

// Two decimals, halves away from zero, after a 15-digit round trip of the
// scaled value (2.345 -> 2.35, -2.345 -> -2.35).
double Arredondar2(double valor);

// The order's percentage discount combined with the price table's: d plus
// the table's share of what d leaves, that share in whole hundredths.
double PercentualCombinado(double desconto, double descontoTabela);

// PRLIQ_IT as it is stored: four decimals, halves to the even neighbour.
double ArredondarPrecoLiquido(double valor);

// The order calculator: every item's net value after the item's and the
// order's discounts, in net mode (PRECO_IT) or gross mode (PRECO_BRUTO_IT,
// the price table's rebates first). It only reads the database.
class TPedVenda : public QObject {
    Q_OBJECT
public:
    // Reads the company name once; its variant of the order discounts
    // depends on it.
    explicit TPedVenda(TSQLConnection* connection, QObject* parent = nullptr);

    // Loads the order and computes its items; whatever an earlier load held
    // is gone. An order that does not exist loads as zero values and no
    // items. Database errors reach the caller.
    void Carregar(const QString& pedido, bool bruto);

    // The item of the last load; null when that load does not hold it.
    const TItemPedido* ObterItem(const QString& item) const;

    const QVector<TItemPedido>& Itens() const { return m_itens; }
    const TValoresPedido& Valores() const { return m_valores; }
    const QString& NomeEmpresa() const { return m_nomeEmpresa; }
    bool Bruto() const { return m_bruto; }
    bool ArredondarPercentual() const { return m_arredondar; }

    TSQLQuery* sqlEmpresa;
    TSQLQuery* sqlPedido;
    TSQLQuery* sqlItens;

private:
    bool lerArredondamento() const;
    void CalcularItem(TItemPedido& item);

    TSQLConnection* m_connection;
    QString m_nomeEmpresa;
    bool m_bruto = false;
    bool m_arredondar = true;
    TValoresPedido m_valores;
    QVector<TItemPedido> m_itens;
    QHash<QString, int> m_indice; // item number -> position in m_itens
};
