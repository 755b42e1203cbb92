#pragma once

// The records behind a client dataset. Private to the client dataset's
// units; screens reach records only through the dataset's cursor.

#include "db/DataPacket.h"

#include <memory>
#include <vector>

struct TRecordStore;

struct TRecord {
    TRow values;
    // The values as loaded or last applied, kept while the record is modified.
    std::unique_ptr<TRow> original;
    TUpdateStatus status = TUpdateStatus::usUnmodified;
    QBitArray unassigned;  // rows of a loaded change set: fields without a new value
    quint64 changeSeq = 0; // order of the record's first pending change; 0: none pending
    qint64 rank = 0;       // natural order: where the record was appended or inserted
    int slot = -1;         // position in the store's list
    std::vector<std::unique_ptr<TRecordStore>> nested; // one per nested dataset field

    // The nested rows of the n-th nested field, created on first use.
    TRecordStore& nestedStore(int n);
};

// Every record of one dataset (or of one master record's nested field), in
// no particular order: the cursor's view orders and filters them.
struct TRecordStore {
    std::vector<std::unique_ptr<TRecord>> records;
    quint64 nextChangeSeq = 1;
    qint64 lastRank = 0;
    int changeCount = 0;

    // Rank spacing leaves room to insert between neighbours many times
    // before the ranks must be spread again.
    static constexpr qint64 kRankGap = qint64(1) << 32;

    TRecord* add(std::unique_ptr<TRecord> record);
    void remove(TRecord* record);
    void clear();
    // Gives every record a fresh, evenly spaced rank in the given order.
    void spreadRanks(std::vector<TRecord*> byRank);
};
