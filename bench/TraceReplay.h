#pragma once

// A benchmark's floor: what the program's code sent to the database, heard
// through the connection's trace hook, run again with the same values on a
// bare connection, without the code around it. No statement text is copied
// into a benchmark, so the floor follows the code when the code changes.

#include "db/SQLConnection.h"

#include <vector>

// Hears every event of a connection's trace while it lives (or until Stop).
class TTraceRecorder {
public:
    explicit TTraceRecorder(TSQLConnection& connection);
    ~TTraceRecorder();
    TTraceRecorder(const TTraceRecorder&) = delete;
    TTraceRecorder& operator=(const TTraceRecorder&) = delete;

    const std::vector<TTraceEvent>& Events() const { return m_events; }
    void Clear() { m_events.clear(); }
    // Unhooks before the connection goes (a system context reset, say).
    void Stop();

private:
    TSQLConnection* m_connection;
    std::vector<TTraceEvent> m_events;
};

enum class TReplayTransactions {
    // as the code ran them: its explicit transactions again, the rest
    // committing statement by statement
    AsRan,
    // the reads before the first write as they ran, everything from the
    // first write on in one transaction committed once: the least it can cost
    OneFromFirstWrite,
};

// Runs the traced statements on `bare`. A traced failure or rollback is an
// Exception: there is nothing sound to measure against.
void ReplayTrace(TSQLConnection& bare, const std::vector<TTraceEvent>& events,
                 TReplayTransactions transactions);
