#pragma once

#include "framework/UFMdiChild.h"
#include "station/ScanObserver.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class TDmGlobal;
class TKxButton;
class TKxEdit;
class TScanEngine;
class TStationScanner;
class QTimer;
class TWidgetScaler;

// The collective-box station: one barcode edit, the box it read, the verdict
// in large red or green letters and the day's totals. It is a window over
// the scan engine: Enter hands the edit's text to the engine, and the window
// paints what the engine reports, nothing more.
//
// Creation starts the station (settings, statements, sector list, totals,
// labels). When the settings cannot be read the engine says so and the
// window closes before it is ever shown.
//
// Nothing a hand-held reader types is lost: the focus always comes back to
// edCodBar, and a barcode typed into a message box is scanned as soon as
// the box's own scan is over (TBoxTypeAhead). The window sits centred in
// the main window; with [TELA] AMPLIAR it fills it.
class TfrmAtuEtiqCxCol : public TfMdiChild, private IScanObserver {
    Q_OBJECT
public:
    explicit TfrmAtuEtiqCxCol(QWidget* owner = nullptr);
    ~TfrmAtuEtiqCxCol() override;

    void setVisible(bool visible) override;

    QLabel* lbCodBar = nullptr;
    TKxEdit* edCodBar = nullptr;
    QLabel* lbEsteira = nullptr;
    QLabel* lbColecao = nullptr;
    QLabel* lbInjetora = nullptr;
    QLabel* lbTotParFicha = nullptr;
    QDoubleSpinBox* ceTotVol = nullptr;
    QDoubleSpinBox* ceTotPar = nullptr;
    TKxButton* btAtualizar = nullptr;
    QLabel* lbMens = nullptr;  // a TVerdictLabel: the whole verdict is always painted
    QLabel* lbMarca = nullptr; // with AMPLIAR, ✗ or ✓ beside the verdict
    // The text of a box a reader closed, until the operator clicks it away.
    QLabel* lbAviso = nullptr;
    // "Sem conexão com o banco de dados", since when and the readings
    // waiting, while the database is away.
    QLabel* lbSemConexao = nullptr;
    TDmGlobal* dmGlobal = nullptr;

signals:
    // A reading is in the journal: Enter to verdict, in milliseconds.
    void LeituraRegistrada(qint64 latenciaMs);

protected:
    // Enter (or the line feed some readers send), wherever the focus is,
    // scans the edit's text and goes no further: it never moves the focus
    // here.
    void FormKeyPress(QChar& key) override;
    void FormShow() override;
    // The screen sees the application's events (key preview): the main
    // window's MDI area growing and a click on lbAviso are among them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The read-only field of a box, by the engine's name for it.
    QLineEdit*& campo(TDisplay::Field field) { return m_campos[size_t(field)]; }

    QWidget* criarTopo();
    QWidget* criarCaixa();
    QWidget* criarTotais();
    QWidget* criarMensagem();

    void ProcessarCodigo();
    void btAtualizarClick();
    // Runs a scan or a count, then the barcodes typed into message boxes
    // meanwhile, in the order they came; what one raises is shown and the
    // next goes on.
    void executar(const std::function<void()>& acao);
    // Centres the window in the MDI area, after sizing it to fill the area
    // when the station is set to.
    void ajustarAoQuadro();
    void manterFoco(QWidget* now);

    // IScanObserver
    void VerdictShown(const TVerdict& verdict) override;
    void DisplayChanged(TDisplay::Field field, const QString& text) override;
    void TotalsChanged(qint64 volumes, qint64 pares) override;
    void BarcodeChanged(const QString& text) override;
    void LabelsChanged(const TStationLabels& labels) override;
    void CloseRequested() override;
    void OutageChanged(const TOutage& outage) override;
    void ScanRecorded(const TJournalRecord& record) override;
    void ReplayFinished(const TReplaySummary& summary) override;
    void reconectar();

    std::array<QLineEdit*, TDisplay::FieldCount> m_campos{};
    std::unique_ptr<TStationScanner> m_scanner;
    TScanEngine* m_engine = nullptr; // the scanner's, a child of the window
    QTimer* m_reconexao = nullptr;   // the next try of a database that went away
    bool m_fechada = false;          // the settings failed: the window is on its way out
    std::unique_ptr<TWidgetScaler> m_escala;
    double m_fator = 1;
    QStringList m_fila;     // barcodes typed into message boxes, not scanned yet
    bool m_ocupada = false; // a scan or a count is under way
    bool m_daFila = false;  // the scan under way is of a barcode from m_fila
};
