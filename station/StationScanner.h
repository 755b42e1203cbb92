#pragma once

#include "station/ScanJournal.h"
#include "station/ScanObserver.h"

#include <QElapsedTimer>
#include <memory>

class QObject;

class TScanEngine;

// The station's scan engine with its journal, as the window and sorvane-scan
// run it: every Enter becomes one journal record (on disk before the next
// scan starts) with its outcome and its latency from Enter to verdict.
//
// When the database cannot be reached (EDatabaseError::IsConnectionLost),
// the reading that met it and every reading after it are kept as pending
// in the journal, the observer hears of the outage, and the database is
// tried again with a growing pause (Reconectar, when ProximaTentativaMs says
// so). Once it answers, the pending readings run in their order through the
// ordinary scan, each verdict shown, and the observer gets a summary. The
// journal marks each replay with the pending reading it ran, so a reading
// is replayed once, also by the next start after a kill.
class TStationScanner : private IScanObserver {
public:
    // The engine is a child of parent when one is given (and goes with it),
    // else the scanner's own.
    explicit TStationScanner(IScanObserver* observer, QObject* parent = nullptr,
                             QString journalFolder = TScanJournal::DefaultFolder());
    ~TStationScanner() override;
    TStationScanner(const TStationScanner&) = delete;
    TStationScanner& operator=(const TStationScanner&) = delete;

    TScanEngine& Engine() { return *m_engine; }
    const TScanJournal& Journal() const { return m_journal; }
    const TOutage& Outage() const { return m_outage; }

    // The engine's start-up (TScanEngine::Create), then the journal's days
    // past [LEITURAS] DIAS are removed and its pending readings taken up.
    bool Create();
    // One Enter. A database error other than an outage is recorded and
    // raised, as the engine raises it.
    TJournalRecord Ler(const QString& codBar);
    // Runs the pending readings, when there are any and the database is
    // there; the scan of a new barcode does it first, by itself.
    void Repor();
    // Milliseconds until the database should be tried again; -1 when it is
    // not missed.
    qint64 ProximaTentativaMs() const;
    // Tries the database once (when it is missed) and replays when it is back.
    void Reconectar();

private:
    TJournalRecord executar(const QString& codBar, const QString& replayOf);
    TJournalRecord pendente(const QString& codBar, const QDateTime& hora, qint64 ms);
    TJournalRecord novo(const QString& codBar, const QDateTime& hora) const;
    void perdida();
    void avisar();

    // IScanObserver: the engine's, handed on; the first verdict ends the latency.
    void VerdictShown(const TVerdict& verdict) override;
    void DisplayChanged(TDisplay::Field field, const QString& text) override;
    void TotalsChanged(qint64 volumes, qint64 pares) override;
    void BarcodeChanged(const QString& text) override;
    void LabelsChanged(const TStationLabels& labels) override;
    void CloseRequested() override;

    IScanObserver* m_observer;
    TScanEngine* m_engine;
    std::unique_ptr<TScanEngine> m_ownEngine; // without a parent
    TScanJournal m_journal;
    QVector<TJournalRecord> m_pendentes;
    TOutage m_outage;
    QElapsedTimer m_relogio;  // runs while a scan does
    qint64 m_veredito = -1;   // ms from Enter to the scan's first verdict
    QElapsedTimer m_semBanco; // since the last try of the database
    qint64 m_espera = 0;      // ms between that try and the next
    bool m_repondo = false;
};
