/*
 * Runs each Enter through the scan engine and records it in the journal. When the database is
 * missing, the reading is recorded instead as pending, with an id. A lost connection, whether met
 * in a scan, a replay or a reconnection try, goes through perdida, which starts or lengthens the
 * pause ProximaTentativaMs counts down. Reconectar probes once that pause is over, and Repor then
 * replays the pending readings in order. The engine's observer calls come back through this class,
 * which times the first verdict and passes each call on.
 */
#include "station/StationScanner.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "db/Exception.h"
#include "station/BarcodeDecoder.h"
#include "station/ScanEngine.h"
#include "station/StationEngine.h"

#include <QScopeGuard>
#include <QSysInfo>
#include <QUuid>

namespace {

const QString kSemConexao = QStringLiteral("Sem conexão com o banco de dados");
const QColor kVermelho(255, 0, 0);
// Pauses between tries of a database that went away: short at first, for a
// blip, then no more than one try every few seconds per station.
constexpr qint64 kPrimeiraEsperaMs = 1000;
constexpr qint64 kMaiorEsperaMs = 15000;

// The message boxes of one scan, as they are shown, handed on to whoever
// answers them.
class TBoxCapture : public TDialogResponder {
public:
    // Installs itself as the dialog responder for the scan's lifetime, keeping the one it
    // replaced; the destructor puts that one back.
    TBoxCapture() : m_previous(Dialogs::Install(this)) {}
    ~TBoxCapture() override { Dialogs::Install(m_previous); }
    TBoxCapture(const TBoxCapture&) = delete;
    TBoxCapture& operator=(const TBoxCapture&) = delete;

    TDialogAnswer Answer(const TDialogRequest& request) override {
        if (request.kind == TDialogKind::Message)
            boxes << (request.caption.isEmpty() ? request.text
                                                : request.caption + QStringLiteral(": ") + request.text);
        // The replaced responder answers, so Ask does not come back here. The guard reinstalls
        // this one even when Ask raises.
        TDialogResponder* const self = Dialogs::Install(m_previous);
        const auto back = qScopeGuard([self] { Dialogs::Install(self); });
        return Dialogs::Ask(request);
    }

    QStringList boxes;

private:
    TDialogResponder* m_previous;
};

} // namespace

// The engine is released from its unique_ptr and kept raw. m_ownEngine, declared after m_engine,
// takes it back only when there is no parent.
TStationScanner::TStationScanner(IScanObserver* observer, QObject* parent, QString journalFolder)
    : m_observer(observer)
    , m_engine(MakeStationEngine(this, parent).release())
    , m_ownEngine(parent ? nullptr : m_engine)
    , m_journal(std::move(journalFolder)) {}

TStationScanner::~TStationScanner() = default;

bool TStationScanner::Create() {
    if (!m_engine->Create())
        return false;
    // Old days are removed before the pending readings are read, and the observer hears the count
    // even when it is zero.
    m_journal.RemoverAntigos(m_engine->Settings().DiasLeituras, Clock::Date());
    m_pendentes = m_journal.Pendentes();
    avisar();
    return true;
}

TJournalRecord TStationScanner::novo(const QString& codBar, const QDateTime& hora) const {
    TJournalRecord r;
    r.time = hora;
    r.station = QSysInfo::machineHostName();
    r.conveyor = m_engine->Settings().Esteira;
    r.barcode = codBar;
    // Shorter barcodes keep no box number; longer ones are cut to kMaxBarcodeLength before
    // decoding.
    if (codBar.size() >= kMinBarcodeLength)
        r.box = DecodificarCodigoBarras(codBar.left(kMaxBarcodeLength),
                                        m_engine->Settings().CodBarra12DigComSetor)
                    .Numero;
    return r;
}

TJournalRecord TStationScanner::Ler(const QString& codBar) {
    // Time and latency start before the reconnection try, so a reading that ends up pending keeps
    // its Enter time and counts the wait.
    const QDateTime hora = Clock::Now();
    QElapsedTimer relogio;
    relogio.start();
    Reconectar(); // when the pause after the last try is over
    if (!m_outage.active && !m_pendentes.isEmpty())
        Repor(); // the readings before this one go first
    // Still out after the try, or after a replay that lost the connection again, so the reading is
    // not run.
    if (m_outage.active)
        return pendente(codBar, hora, relogio.elapsed());
    try {
        return executar(codBar, {});
    } catch (const EDatabaseError& e) {
        if (!e.IsConnectionLost())
            throw;
    }
    // Nothing of the scan was kept: it waits with the others.
    perdida();
    return pendente(codBar, hora, relogio.elapsed());
}

// One scan through the engine, recorded; an error is recorded and raised.
TJournalRecord TStationScanner::executar(const QString& codBar, const QString& replayOf) {
    TJournalRecord r = novo(codBar, Clock::Now());
    r.replayOf = replayOf;
    TBoxCapture caixas;
    // Reset so that VerdictShown records only this scan's first verdict.
    m_veredito = -1;
    m_relogio.start();
    const auto gravar = [&](TJournalRecord::Outcome outcome) {
        // Latency ends at the first verdict when one was shown, otherwise at recording time.
        // Invalidating the timer keeps later verdicts from counting.
        r.latencyMs = m_veredito >= 0 ? m_veredito : m_relogio.elapsed();
        m_relogio.invalidate();
        r.outcome = outcome;
        r.verdict = m_engine->Verdict().text;
        r.color = m_engine->Verdict().color.name();
        r.boxes = caixas.boxes;
        m_journal.Append(r);
        if (m_observer)
            m_observer->ScanRecorded(r);
    };
    try {
        m_engine->ProcessarCodigo(codBar);
    } catch (const EDatabaseError& e) {
        if (e.IsConnectionLost()) {
            // A lost connection leaves no record here; the caller files the reading as pending or
            // leaves it first in the queue.
            m_relogio.invalidate();
            throw; // not a verdict: the reading waits
        }
        gravar(TJournalRecord::Error);
        throw;
    } catch (const std::exception&) {
        gravar(TJournalRecord::Error);
        throw;
    }
    gravar(m_engine->Verdict().kind == TVerdict::Sucesso ? TJournalRecord::Accepted
                                                         : TJournalRecord::Refused);
    return r;
}

TJournalRecord TStationScanner::pendente(const QString& codBar, const QDateTime& hora, qint64 ms) {
    TJournalRecord r = novo(codBar, hora);
    r.outcome = TJournalRecord::Pending;
    r.verdict = kSemConexao;
    r.color = kVermelho.name();
    // This id becomes the replayOf of the record its replay makes.
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.latencyMs = ms;
    m_journal.Append(r);
    m_pendentes << r;
    if (m_observer)
        m_observer->ScanRecorded(r);
    avisar();
    return r;
}

void TStationScanner::perdida() {
    // The pauses of one outage run 1000, 2000, 4000 and 8000 ms, then 15000 ms after each later
    // failed try.
    if (!m_outage.active) {
        m_outage.active = true;
        m_outage.since = Clock::Now();
        m_espera = kPrimeiraEsperaMs;
    } else {
        m_espera = qMin(m_espera * 2, kMaiorEsperaMs);
    }
    m_semBanco.start();
    avisar();
}

void TStationScanner::avisar() {
    m_outage.pending = m_pendentes.size();
    if (m_observer)
        m_observer->OutageChanged(m_outage);
}

qint64 TStationScanner::ProximaTentativaMs() const {
    if (!m_outage.active)
        return -1;
    // With a 4000 ms pause and 1500 ms since the last try this gives 2500; once the pause is over
    // it stays 0.
    return qMax<qint64>(0, m_espera - m_semBanco.elapsed());
}

void TStationScanner::Reconectar() {
    if (!m_outage.active || ProximaTentativaMs() > 0)
        return;
    try {
        // The day totals: a read every station makes, and what the others
        // added meanwhile.
        m_engine->AtualizarTotais();
    } catch (const EDatabaseError& e) {
        if (e.IsConnectionLost()) {
            perdida();
            return;
        }
        // Any other answer: the database is there.
    }
    // A fresh TOutage ends the outage; avisar then restores the pending count before the replay.
    m_outage = TOutage();
    avisar();
    Repor();
}

void TStationScanner::Repor() {
    // m_repondo keeps a second replay from starting while one runs.
    if (m_outage.active || m_pendentes.isEmpty() || m_repondo)
        return;
    m_repondo = true;
    const auto fim = qScopeGuard([this] { m_repondo = false; });
    TReplaySummary resumo;
    while (!m_pendentes.isEmpty()) {
        // Copied and removed only after it ran, so a lost connection leaves it first in the queue
        // for the next replay.
        const TJournalRecord p = m_pendentes.first();
        try {
            const TJournalRecord r = executar(p.barcode, p.id);
            if (r.outcome == TJournalRecord::Accepted)
                ++resumo.accepted;
            else
                resumo.refused << p.barcode;
        } catch (const EDatabaseError& e) {
            if (e.IsConnectionLost()) {
                perdida();
                break;
            }
            // A reading that raises any other error is counted as an error and still leaves the
            // queue.
            resumo.errors << p.barcode;
        } catch (const std::exception&) {
            resumo.errors << p.barcode;
        }
        m_pendentes.removeFirst();
        avisar();
    }
    if (m_observer && resumo.Total() > 0)
        m_observer->ReplayFinished(resumo);
}

// ---------------------------------------------------------------- the engine's observer

void TStationScanner::VerdictShown(const TVerdict& verdict) {
    if (m_veredito < 0 && m_relogio.isValid())
        m_veredito = m_relogio.elapsed();
    if (m_observer)
        m_observer->VerdictShown(verdict);
}

// The engine's display, totals, barcode, label and close calls go on unchanged to the observer
// when there is one.
void TStationScanner::DisplayChanged(TDisplay::Field field, const QString& text) {
    if (m_observer)
        m_observer->DisplayChanged(field, text);
}

void TStationScanner::TotalsChanged(qint64 volumes, qint64 pares) {
    if (m_observer)
        m_observer->TotalsChanged(volumes, pares);
}

void TStationScanner::BarcodeChanged(const QString& text) {
    if (m_observer)
        m_observer->BarcodeChanged(text);
}

void TStationScanner::LabelsChanged(const TStationLabels& labels) {
    if (m_observer)
        m_observer->LabelsChanged(labels);
}

void TStationScanner::CloseRequested() {
    if (m_observer)
        m_observer->CloseRequested();
}
