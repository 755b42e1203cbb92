#pragma once

#include <QColor>
#include <QString>
#include <array>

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
};
