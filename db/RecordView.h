#pragma once

// The ordered records a client dataset's cursor walks. Private to the
// client dataset's units.

#include <algorithm>
#include <vector>

struct TRecord;

// A sequence of records cut into chunks of at most kChunk, with the chunk
// sizes in a Fenwick tree: reading, inserting or removing at a position
// costs a walk down the tree plus moving part of one chunk, so a loop that
// edits, reorders or deletes a big set record by record stays linear in
// the number of records it touches.
class TRecordView {
public:
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    TRecord* operator[](int i) const;

    void clear();
    // Takes records already in order.
    void assign(const std::vector<TRecord*>& ordered);
    void insert(int pos, TRecord* record);
    void erase(int pos);

    // The first position whose record fails the predicate, for a predicate
    // that holds for a leading run of the records (lower and upper bounds).
    template <typename Pred> int partitionPoint(Pred pred) const {
        const auto chunk = std::partition_point(
            m_chunks.begin(), m_chunks.end(), [&](const std::vector<TRecord*>& c) { return pred(c.back()); });
        if (chunk == m_chunks.end())
            return m_size;
        const size_t c = size_t(chunk - m_chunks.begin());
        return start(c) + int(std::partition_point(chunk->begin(), chunk->end(), pred) - chunk->begin());
    }

    template <typename Pred> int findIf(Pred pred) const {
        int start = 0;
        for (const std::vector<TRecord*>& chunk : m_chunks) {
            const auto it = std::find_if(chunk.begin(), chunk.end(), pred);
            if (it != chunk.end())
                return start + int(it - chunk.begin());
            start += int(chunk.size());
        }
        return -1;
    }

private:
    static constexpr size_t kChunk = 1024;

    // The chunk holding a position, and the position within it.
    std::pair<size_t, int> locate(int pos) const;
    int start(size_t chunk) const; // position of the chunk's first record
    void grow(size_t chunk, int delta);
    void rebuild(); // after chunks came or went

    std::vector<std::vector<TRecord*>> m_chunks; // none empty
    std::vector<int> m_tree{0};                  // Fenwick tree of chunk sizes, from 1
    int m_size = 0;
};
