#pragma once

#include "db/SQLConnection.h"
#include "station/DayTotals.h"
#include "station/ScanObserver.h"
#include "station/StationSettings.h"
#include "station/StockPaths.h"

#include <QObject>
#include <memory>
#include <optional>

class TSQLQuery;
class TScanWrites;
struct TBarcode;

// The scan cycle of the collective-box station, without widgets: the
// station window drives it, and so do the headless scanner (sorvane-scan),
// the benchmarks and the tests.
//
// It owns the station's settings (read once by Create), the day totals,
// what the station shows and the scan's writes (TScanWrites), and runs one
// scan per ProcessarCodigo: decode the barcode, look the box up, apply the
// acceptance rules in their order, book the box on the station's
// production sector, mark it updated, announce a finished order, release
// the item and write off its unit boxes, then hand the box to a stock path.
// What it shows goes to the observer as it changes; message boxes go
// through Dialogs, tones through Tones, the workstation's time through
// Clock.
//
// A scan is all or nothing. Its reads decide the verdict in the shared read
// transaction; once the box is accepted, everything it writes (the sector
// booking, the box, the order item, the unit boxes, the stock movement or
// posting, their change logs) runs in one transaction, which first locks the
// box's order item — two stations finishing one item take turns — and reads
// the box again. What the scan shows is held back until that transaction
// commits (TScanOutput). A conflict with another station runs the whole scan
// again from the start; any other database error rolls it all back, shows
// the error in red and reaches the caller. The next scan starts clean.
//
// Without stock paths the stock dispatch still decides (and refuses
// invoiced items), but moves nothing; the station's own are assembled by
// MakeStationEngine (station/StationEngine.h).
class TScanEngine : public QObject, public IScanContext {
    Q_OBJECT
public:
    explicit TScanEngine(IScanObserver* observer = nullptr, std::unique_ptr<IStockPaths> stockPaths = {},
                         QObject* parent = nullptr);
    ~TScanEngine() override;

    // The station's start-up, in order: settings, the main connection for
    // its statements, the box look-up (dumped), the sector list, the day
    // totals, the labels. False when the settings could not be read or one
    // of them does not fit the database (VerificarLimites): the error box
    // has been shown and the window must close (CloseRequested); the engine
    // is then of no further use, and FalhaInicio says why (the database's
    // message, or the setting and its limit).
    bool Create();
    const QString& FalhaInicio() const { return m_falhaInicio; }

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

    // IScanContext: the current scan, for its writes and the stock paths.
    const TField& Caixa(const QString& fieldName) override;
    const TStationSettings& Settings() const override { return m_settings; }
    const TScanState& Scan() const override { return m_scan; }
    QString UsuarioEstacao() const override;
    void MostrarErro(const QString& text) override;
    void MostrarSucesso(const QString& text) override;

private:
    // What the station shows, kept to be put back when a scan fails.
    struct TShown {
        TVerdict verdict;
        TDisplay display;
        qint64 totalVolumes = 0;
        qint64 totalPares = 0;
        QString codBar;
    };

    // One try of the scan, step by step.
    void processar(const QString& codBar);
    void voltar(const TShown& antes);
    // The scan's transaction, from the first write on.
    void iniciarGravacao();
    bool decodificar(const QString& codBar, TBarcode& barcode);
    bool localizarCaixa(qint64 numero);
    bool validarCaixa();
    bool caixaJaAtualizada();
    bool ValidarSetorObrigatorio(const QString& produto);
    void aceitar();
    void contarCaixa();
    void exibirCaixa();
    void exibirParesFicha();
    void exibirHistoricoCliente();
    void despacharEstoque(qint64 codigoCaixa);
    QString tipoPedido();

    // Start-up and what the station shows.
    void mostrarLabels();
    void mostrarVeredito(TVerdict::Kind kind, const QString& text, const QColor& color);
    void setDisplay(TDisplay::Field field, const QString& text);
    void setCodBar(const QString& text);
    void notificarTotais();
    qint64 totalDia(TTotalDia total);

    IScanObserver* m_observer;
    std::unique_ptr<IStockPaths> m_stockPaths;
    TStationSettings m_settings;
    QString m_falhaInicio;

    TScanState m_scan;
    std::optional<QString> m_tipoPedido; // the order's type, read at most once per scan

    TVerdict m_verdict;
    TDisplay m_display;
    qint64 m_totalVolumes = 0;
    qint64 m_totalPares = 0;
    QString m_codBar;
    TStationLabels m_labels;

    std::optional<TTransactionScope> m_gravacao; // the scan's writes, while it runs
    TScanWrites* m_writes;
    TSQLQuery* sqlCaixa;
    TSQLQuery* sqlTravaItem;
    TSQLQuery* sqlTotal;
    TSQLQuery* sqlCaixasPendentesPedido;
    TSQLQuery* sqlTipoPedido;
    TSQLQuery* sqlSetorAgrup;
    TSQLQuery* sqlSetoresProduto;
    TSQLQuery* sqlSetorAnterior;
    TSQLQuery* sqlParesFicha;
    TSQLQuery* sqlHistCliente;
};
