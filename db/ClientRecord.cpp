/*
 * Each record sits in an unordered vector, and its slot field mirrors its position there, so a
 * record is found and removed without a search. Each record creates its nested stores lazily, one
 * per nested field index. Ranks are spaced so that inserts can fall between neighbours.
 */
#include "db/ClientRecord.h"

#include <algorithm>

TRecordStore& TRecord::nestedStore(int n) {
    if (nested.size() <= size_t(n))
        nested.resize(size_t(n) + 1);
    if (!nested[size_t(n)])
        nested[size_t(n)] = std::make_unique<TRecordStore>();
    return *nested[size_t(n)];
}

TRecord* TRecordStore::add(std::unique_ptr<TRecord> record) {
    record->slot = int(records.size());
    records.push_back(std::move(record));
    return records.back().get();
}

void TRecordStore::remove(TRecord* record) {
    const size_t slot = size_t(record->slot);
    if (record->changeSeq)
        --changeCount;
    // Swapping with the last entry keeps removal constant-time; the record moved into the hole
    // must get its slot rewritten.
    std::swap(records[slot], records.back());
    records[slot]->slot = int(slot);
    records.pop_back();
}

void TRecordStore::clear() {
    records.clear();
    changeCount = 0;
}

void TRecordStore::spreadRanks(std::vector<TRecord*> byRank) {
    std::sort(byRank.begin(), byRank.end(),
              [](const TRecord* a, const TRecord* b) { return a->rank < b->rank; });
    lastRank = 0;
    for (TRecord* r : byRank)
        r->rank = lastRank += kRankGap;
}
