#pragma once

#include <QDateTime>
#include <QString>

class TField;
class TScanWrites;
struct TStationSettings;

// What one scan has established by the time it hands an accepted box on,
// reset when the next scan starts.
struct TScanState {
    qint64 QtPar = 0;         // pairs of the box (QTPAR)
    bool DezDigitos = false;  // the box was read from a 10-digit label
    QDateTime DataHoraAceite; // server time of acceptance
    QString HoraAceite;       // workstation time of acceptance, "hh:mm"
    int FilialEstPr = 0;      // stock branch of the box's production ticket
};

// The scan that accepted a box, as its writes and the stock paths see it.
// The engine implements it; everything it answers holds for the current
// scan only.
class IScanContext {
public:
    virtual ~IScanContext() = default;

    // A column of the open box record (the box look-up: CODIGO_CX,
    // PEDIDO_CX, ITEMPED_CX, SIT_IT, PROG_IT, FICHA_IT, PROD_IT,
    // PADRON_IT, MARCA_IT, CODESTOQUE_IT, PRECO_IT, FILIAL_PV, TAMANHO_PR,
    // NUMERACAO_CX, QTPARES_CX, DATA_ENTRADA_PC ...). EDatabaseError for a
    // name the look-up does not have.
    virtual const TField& Caixa(const QString& fieldName) = 0;
    // The column's text, never null.
    QString Campo(const QString& fieldName);
    virtual const TStationSettings& Settings() const = 0;
    virtual const TScanState& Scan() const = 0;
    // The user every write records: the logged-in user, else "SORVANE".
    virtual QString UsuarioEstacao() const = 0;

    // The verdict panel, with the tones of ALERTA_SONORO.
    virtual void MostrarErro(const QString& text) = 0;
    virtual void MostrarSucesso(const QString& text) = 0;
};

// The two ways an accepted box reaches the stock. The scan engine chooses
// one of them after the box is written (stock dispatch) and calls it with
// the box number cut to an integer. An implementation lives as long as the
// engine: what it loads once (size ranges, the production stock module)
// stays loaded between scans. It is not a child of the engine, so it gives
// its own statements the main connection (ConnectDataModule).
class IStockPaths {
public:
    virtual ~IStockPaths() = default;
    // The box as one movement of the finished-goods stock; the order item's
    // situation then changes through the scan's writes.
    virtual void MovimentarEstoqueCaixa(IScanContext& scan, TScanWrites& writes, qint64 codigoCaixa) = 0;
    // The box, and the released items of its order, into the production stock.
    virtual void EntrarEstoqueProducao(IScanContext& scan, qint64 codigoCaixa, const QString& pedido) = 0;
};
