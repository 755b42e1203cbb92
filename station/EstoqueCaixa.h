#pragma once

#include "station/SizeGridCode.h"
#include "station/StockPaths.h"

#include <QObject>
#include <QPointer>

class TClientDataSet;
class TDataSetProvider;
class TdmEstoqueProducao;
class TSQLConnection;
class TSQLQuery;

// The station's two ways of putting an accepted box into stock.
//
// MovimentarEstoqueCaixa: the box as one volume of the finished-goods stock
// kept as movements (PROD_ESTOQUE_MOV): an entry of a produced box, or the
// exit of a box whose order item was reserved from stock, which uses up one
// volume of the reservation. An entry may also be tracked box by box
// (PROD_ESTOQUE_MOV_CXCOL). The movement, the reservation, a new grid code
// and the tracking row are written in one transaction; the item's situation
// changes after it (through the scan's writes) when the item has no pending
// box left, and after an exit the box goes into the production stock as
// well.
//
// EntrarEstoqueProducao: the box, and every released item of its order,
// posted to the production stock (TdmEstoqueProducao).
//
// It lives as long as the station: the size ranges are read once, the
// production stock module is made on first use. Its statements run on the
// main connection, which it takes on its first call.
class TEstoqueCaixa : public QObject, public IStockPaths {
    Q_OBJECT
public:
    explicit TEstoqueCaixa(QObject* parent = nullptr);
    ~TEstoqueCaixa() override;

    void MovimentarEstoqueCaixa(IScanContext& scan, TScanWrites& writes, qint64 codigoCaixa) override;
    void EntrarEstoqueProducao(IScanContext& scan, qint64 codigoCaixa, const QString& pedido) override;

private:
    TSQLConnection& conexao();
    TdmEstoqueProducao& dmEstoqueProducao();

    bool podeMovimentar(IScanContext& scan, qint64 codigoCaixa, const QString& situacao);
    bool caixaJaEmEstoque(IScanContext& scan, qint64 codigoCaixa);
    // Inside the transaction: false when the box has no grid code.
    bool gravarMovimento(IScanContext& scan, qint64 codigoCaixa, const QString& tipo);
    void incluirMovimento(IScanContext& scan, qint64 codigoCaixa, const QString& tipo, qint64 codigo,
                          const QString& grade, const QDateTime& data);
    void baixarReserva(qint64 codEstoque);
    void incluirRastreio(qint64 codigoCaixa, qint64 codigoMovimento, const QDateTime& dataEntrada);
    static int filialEntrada(IScanContext& scan);
    int filialSaida(IScanContext& scan);

    TSizeRangeTable m_faixas;
    TSizeGridCode* m_codigoGrade;
    TdmEstoqueProducao* m_dmEstoqueProducao = nullptr;
    QPointer<TSQLConnection> m_conexao;

    TSQLQuery* sqlMovEst;
    TDataSetProvider* dspMovEst;
    TClientDataSet* cdsMovEst;
    TSQLQuery* sqlMovCaixa;
    TSQLQuery* sqlBaixaReserva;
    TSQLQuery* sqlFilialMovEstoque;
    TSQLQuery* sqlFilialProdEstoque;
    TSQLQuery* sqlCxColMov;
    TDataSetProvider* dspCxColMov;
    TClientDataSet* cdsCxColMov;
    TSQLQuery* sqlItensLiberados;
};
