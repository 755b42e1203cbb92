/*
 * Records a connection's trace events and replays them on a bare connection. TTraceRecorder hooks
 * the connection in its constructor and appends each event it hears; Stop, which the destructor
 * also runs, removes the hook. ReplayTrace walks the events in order and stops at any rollback or
 * failed event. It rebuilds each statement's parameters and executes it, either repeating the
 * traced transactions or opening one transaction at the first write, and it commits whatever
 * transaction is still open at the end.
 */
#include "bench/TraceReplay.h"

#include "db/Exception.h"

TTraceRecorder::TTraceRecorder(TSQLConnection& connection) : m_connection(&connection) {
    // The hook captures this, so it must be removed before the recorder dies; the destructor's
    // Stop does that, and copying is deleted so no second recorder shares the hook.
    connection.SetTraceHook([this](const TTraceEvent& e) { m_events.push_back(e); });
}

TTraceRecorder::~TTraceRecorder() {
    Stop();
}

void TTraceRecorder::Stop() {
    if (m_connection)
        m_connection->SetTraceHook(nullptr);
    // Clearing the pointer makes a later Stop, such as the destructor's after an explicit one,
    // touch no connection.
    m_connection = nullptr;
}

namespace {

// The first write: the first statement of an explicit transaction, or one
// that committed on its own (its commit follows it).
size_t firstWrite(const std::vector<TTraceEvent>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind == TTraceEvent::Statement && events[i].explicitTransaction)
            return i;
        // A Commit at index 0 has no statement before it and is passed over. For Statement,
        // Statement, Commit the result is 1.
        if (events[i].kind == TTraceEvent::Commit && i > 0)
            return i - 1;
    }
    // With no write, OneFromFirstWrite gets the past-the-end index and so replays everything as it
    // ran.
    return events.size();
}

} // namespace

void ReplayTrace(TSQLConnection& bare, const std::vector<TTraceEvent>& events,
                 TReplayTransactions transactions) {
    // AsRan puts oneFrom past the end, so the transaction is never started here and every event
    // counts as asRan.
    const size_t oneFrom =
        transactions == TReplayTransactions::OneFromFirstWrite ? firstWrite(events) : events.size();
    for (size_t i = 0; i < events.size(); ++i) {
        const TTraceEvent& e = events[i];
        // These checks come before the event runs, but the earlier statements have already
        // executed on bare.
        if (e.kind == TTraceEvent::Rollback)
            throw Exception(QStringLiteral("the traced run rolled back"));
        if (!e.error.isEmpty())
            throw Exception(QStringLiteral("the traced run failed: ") + e.error);
        if (i == oneFrom)
            bare.StartTransaction();
        const bool asRan = i < oneFrom;
        if (e.kind == TTraceEvent::Commit) {
            // an automatic commit comes with its statement's Execute
            if (asRan && e.explicitTransaction && bare.InTransaction())
                bare.Commit();
            continue;
        }
        if (asRan && e.explicitTransaction && !bare.InTransaction())
            bare.StartTransaction();
        TParams params;
        // When a name appears twice, the first value is kept.
        for (const auto& p : e.params)
            if (!params.FindParam(p.first))
                params.Add(p.first).SetValue(p.second);
        bare.Execute(e.sql, params);
    }
    // Commits the single transaction, or an explicit one the trace left open.
    if (bare.InTransaction())
        bare.Commit();
}
