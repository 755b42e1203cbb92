#pragma once

#include "framework/UFMdiChild.h"
#include "station/ScanObserver.h"

#include <array>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class TDmGlobal;
class TKxButton;
class TKxEdit;
class TScanEngine;

// The collective-box station: one barcode edit, the box it read, the verdict
// in large red or green letters and the day's totals. It is a window over
// the scan engine: Enter hands the edit's text to the engine, and the window
// paints what the engine reports, nothing more.
//
// Creation starts the station (settings, statements, sector list, totals,
// labels). When the settings cannot be read the engine says so and the
// window closes before it is ever shown.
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
    QLabel* lbMens = nullptr;
    TDmGlobal* dmGlobal = nullptr;

protected:
    // Enter, wherever the focus is, scans the edit's text and goes no
    // further: it never moves the focus here.
    void FormKeyPress(QChar& key) override;

private:
    // The read-only field of a box, by the engine's name for it.
    QLineEdit*& campo(TDisplay::Field field) { return m_campos[size_t(field)]; }

    QWidget* criarTopo();
    QWidget* criarCaixa();
    QWidget* criarTotais();
    QWidget* criarMensagem();

    void ProcessarCodigo();
    void btAtualizarClick();

    // IScanObserver
    void VerdictShown(const TVerdict& verdict) override;
    void DisplayChanged(TDisplay::Field field, const QString& text) override;
    void TotalsChanged(qint64 volumes, qint64 pares) override;
    void BarcodeChanged(const QString& text) override;
    void LabelsChanged(const TStationLabels& labels) override;
    void CloseRequested() override;

    std::array<QLineEdit*, TDisplay::FieldCount> m_campos{};
    TScanEngine* m_engine = nullptr;
    bool m_fechada = false; // the settings failed: the window is on its way out
};
