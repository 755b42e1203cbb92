#pragma once

#include "station/DayTotals.h"
#include "station/ScanObserver.h"
#include "station/StationSettings.h"
#include "station/StockPaths.h"

#include <QObject>
#include <memory>
#include <optional>

class TClientDataSet;
class TGlobalChangeLog;
class TDataSetProvider;
class TSQLQuery;
class TSQLStoredProc;
struct TBarcode;

// The scan cycle of the collective-box station, without widgets: the
// station window drives it, and so do the headless scanner (sorvane-scan),
// the benchmarks and the tests.
//
// It owns the station's settings (read once by Create), the sector list,
// the day totals and what the station shows, and runs one scan per
// ProcessarCodigo: decode the barcode, look the box up, apply the
// acceptance rules in their order, book the box on the station's
// production sector, mark it updated, announce a finished order, release
// the item and write off its unit boxes, then hand the box to a stock path.
// What it shows goes to the observer as it changes; message boxes go
// through Dialogs, tones through Tones, the workstation's time through
// Clock.
//
// Each of its statements commits on its own as it runs: a database error
// ends the scan (the exception reaches the caller) and leaves the earlier
// writes of the scan in place; the next scan starts clean.
//
// The stock paths: without them the stock dispatch still decides (and
// refuses invoiced items), but moves nothing. The station gets them from
// the stock movement once that is built.
class TScanEngine : public QObject, public IScanContext {
    Q_OBJECT
public:
    explicit TScanEngine(IScanObserver* observer = nullptr, std::unique_ptr<IStockPaths> stockPaths = {},
                         QObject* parent = nullptr);
    ~TScanEngine() override;

    // The station's start-up, in order: settings, the main connection for
    // its statements, the box look-up (composed and dumped), the sector
    // list, the day totals, the labels. False when the settings could not
    // be read: the error box has been shown and the window must close
    // (CloseRequested); the engine is then of no further use.
    bool Create();

    // One scan of the barcode text the edit holds (at most 20 characters
    // are taken, as the edit takes no more).
    void ProcessarCodigo(const QString& codBar);
    // Recomputes both day totals from the database.
    void AtualizarTotais();

    // What the station shows now.
    const TVerdict& Verdict() const { return m_verdict; }
    const TDisplay& Display() const { return m_display; }
    qint64 TotalVolumes() const { return m_totalVolumes; }
    qint64 TotalPares() const { return m_totalPares; }
    const QString& CodBar() const { return m_codBar; }
    const TStationLabels& Labels() const { return m_labels; }

    // IScanContext: the current scan, for the stock paths.
    const TField& Caixa(const QString& fieldName) override;
    const TStationSettings& Settings() const override { return m_settings; }
    const TScanState& Scan() const override { return m_scan; }
    QString UsuarioEstacao() const override;
    void MostrarErro(const QString& text) override;
    void MostrarSucesso(const QString& text) override;
    void AlterarSituacaoItem(const QString& tipo, const QString& situacaoAnterior) override;
    bool ItemPossuiCaixasPendentes(const QString& pedido, const QString& item) override;

private:
    // The scan, step by step (ScanEngine.cpp).
    bool decodificar(const QString& codBar, TBarcode& barcode);
    bool localizarCaixa(qint64 numero);
    bool validarCaixa();
    bool caixaJaAtualizada();
    bool ValidarSetorObrigatorio(const QString& produto);
    void aceitar();
    void exibirCaixa();
    void exibirParesFicha();
    void exibirHistoricoCliente();
    void despacharEstoque(qint64 codigoCaixa);
    QString tipoPedido();

    // The writes of an accepted box (ScanCommit.cpp).
    bool AtualizarProducaoSetor(qint64 codigoCaixa, qint64 talao, const QString& prog, const QString& ficha,
                                const QString& produto, const QDateTime& dtAtualiz);
    void gravarProducaoSetor(qint64 codigoCaixa, qint64 talao, const QString& prog, const QString& ficha,
                             const QString& subficha, const QString& tipo);
    void AtualizarCaixa();
    void concluirPedido();
    void LiberarItemPedido();
    void BaixarCaixasUnitarias();
    TGlobalChangeLog& dmGlobal();
    void gravarLogItem(const QString& vrAnt, const QString& vrAtu);
    void gravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& usuario,
                   const QString& vrAnt, const QString& vrAtu);

    // Start-up and what the station shows.
    QString tipoOperacaoSetor(const QString& setor) const;
    void mostrarLabels();
    void mostrarVeredito(TVerdict::Kind kind, const QString& text, const QColor& color);
    void setDisplay(TDisplay::Field field, const QString& text);
    void setCodBar(const QString& text);
    void notificarTotais();
    qint64 totalDia(TTotalDia total);
    QString campo(const QString& name);

    IScanObserver* m_observer;
    std::unique_ptr<IStockPaths> m_stockPaths;
    TStationSettings m_settings;

    TScanState m_scan;
    std::optional<QString> m_tipoPedido; // the order's type, read at most once per scan

    TVerdict m_verdict;
    TDisplay m_display;
    qint64 m_totalVolumes = 0;
    qint64 m_totalPares = 0;
    QString m_codBar;
    TStationLabels m_labels;

    TClientDataSet* cdsSetor;
    TSQLQuery* sqlCaixa;
    TSQLQuery* sqlTotal;
    TSQLQuery* sqlCaixasPendentesPedido;
    TSQLQuery* sqlTipoPedido;
    TSQLQuery* sqlSetorAgrup;
    TSQLQuery* sqlSetoresProduto;
    TSQLQuery* sqlSetorAnterior;
    TSQLQuery* sqlParesFicha;
    TSQLQuery* sqlHistCliente;
    TSQLQuery* sqlAtuCod;
    TSQLQuery* sqlItensNaoConcluidos;
    TSQLQuery* sqlCaixasPendentesItem;
    TSQLQuery* sqlLiberaItem;
    TSQLQuery* sqlSituacaoItem;
    TSQLQuery* sqlBaixaCaixasUnit;
    TSQLQuery* sqlProducaoSetor;
    TDataSetProvider* dspProducaoSetor;
    TClientDataSet* cdsProducaoSetor;
    TSQLStoredProc* stpGravaLog;
    TGlobalChangeLog* m_dmGlobal = nullptr; // made on the first production-sector booking
};
