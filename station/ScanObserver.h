#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

struct TJournalRecord;

// What the station shows, as the scan engine keeps it: the window paints it,
// the headless scanner prints it.

// The verdict panel (lbMens): hidden until the first verdict, which then
// stays until the next one replaces it.
struct TVerdict {
    enum Kind { Erro, Sucesso };
    Kind kind = Erro;
    QString text;
    QColor color;
    QString hint; // the text in upper case
    bool visible = false;
};

// The read-only fields of a box, by the object names of their edits.
struct TDisplay {
    enum Field {
        edPed,
        edVol,
        edProd,
        edPadron,
        edCli,
        edProg,
        edFicha,
        edTotParFicha,
        edPar,
        edNumeracao,
        edGrade,
        FieldCount
    };
    static const char* Name(Field field);

    std::array<QString, FieldCount> fields;

    const QString& operator[](Field field) const { return fields[size_t(field)]; }
};

// The labels of the top band and the ticket-pairs field, fixed at start-up.
struct TStationLabels {
    bool injetoraVisible = false;
    QString esteira; // "Esteira: 01"; empty: hidden
    QString colecao; // "Coleção: PV"; empty: hidden
    bool totParFichaVisible = false;
};

// The database cannot be reached: the station keeps its readings as
// pending until it is back.
struct TOutage {
    bool active = false;
    QDateTime since; // the workstation's clock when it was lost
    int pending = 0; // readings waiting for the database
};

// What a replay of pending readings came to.
struct TReplaySummary {
    int accepted = 0;
    QStringList refused; // the barcodes refused
    QStringList errors;  // the barcodes an error ended
    int Total() const { return accepted + refused.size() + errors.size(); }
};

// Hears what the engine changes, as it changes it. Every handler has
// nothing to do by default.
class IScanObserver {
public:
    virtual ~IScanObserver() = default;
    // MostrarErro and MostrarSucesso, before their tones sound.
    virtual void VerdictShown(const TVerdict& verdict) { Q_UNUSED(verdict) }
    virtual void DisplayChanged(TDisplay::Field field, const QString& text) {
        Q_UNUSED(field)
        Q_UNUSED(text)
    }
    // ceTotVol and ceTotPar
    virtual void TotalsChanged(qint64 volumes, qint64 pares) {
        Q_UNUSED(volumes)
        Q_UNUSED(pares)
    }
    // The text the barcode edit (edCodBar) must hold now.
    virtual void BarcodeChanged(const QString& text) { Q_UNUSED(text) }
    virtual void LabelsChanged(const TStationLabels& labels) { Q_UNUSED(labels) }
    // The settings could not be read: the station window closes.
    virtual void CloseRequested() {}
    // Told by TStationScanner: the database went away or came back, or the
    // number of pending readings changed.
    virtual void OutageChanged(const TOutage& outage) { Q_UNUSED(outage) }
    // A reading is in the journal (a replay's too).
    virtual void ScanRecorded(const TJournalRecord& record) { Q_UNUSED(record) }
    // The pending readings were replayed (all of them, or up to a new outage).
    virtual void ReplayFinished(const TReplaySummary& summary) { Q_UNUSED(summary) }
};
