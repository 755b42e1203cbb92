/*
 * Keeps ordered record pointers in chunks, with a Fenwick tree over the chunk sizes so that a
 * position and its chunk map to each other in logarithmic steps. An insert or erase that leaves
 * the number of chunks unchanged patches the tree through grow. A split, or a chunk that empties
 * and goes, shifts the index of every later chunk, so rebuild recomputes the whole tree. locate
 * turns a position into a chunk and an offset; start gives the position where a chunk begins.
 */
#include "db/RecordView.h"

void TRecordView::rebuild() {
    const size_t n = m_chunks.size();
    m_tree.assign(n + 1, 0);
    m_size = 0;
    for (size_t i = 1; i <= n; ++i) {
        const int size = int(m_chunks[i - 1].size());
        m_size += size;
        m_tree[i] += size;
        // i & (~i + 1) is the lowest set bit of i, so this links each node to its Fenwick parent
        // and builds the tree in one linear pass. For example, node 6 adds its sum into node 8.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

// The tree counts from 1, hence chunk + 1. Each step climbs to the next node that covers this
// chunk.
void TRecordView::grow(size_t chunk, int delta) {
    for (size_t i = chunk + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
    m_size += delta;
}

// Sums the sizes of the first `chunk` chunks. For example, with sizes 3 and 5, start(1) is 3.
int TRecordView::start(size_t chunk) const {
    int sum = 0;
    for (size_t i = chunk; i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

// Descends by powers of two and skips whole tree nodes while their sums fit in the rest. For
// example, sizes 3 and 5 give tree[1]=3 and tree[2]=8. For pos 4, step 2 is skipped because 8 > 4,
// then step 1 takes 3, which yields chunk 1 and offset 1.
std::pair<size_t, int> TRecordView::locate(int pos) const {
    size_t chunk = 0;
    int rest = pos;
    size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    for (; step > 0; step /= 2)
        if (chunk + step < m_tree.size() && m_tree[chunk + step] <= rest) {
            chunk += step;
            rest -= m_tree[chunk];
        }
    return {chunk, rest};
}

TRecord* TRecordView::operator[](int i) const {
    const auto [c, at] = locate(i);
    return m_chunks[c][size_t(at)];
}

void TRecordView::clear() {
    m_chunks.clear();
    m_tree.assign(1, 0);
    m_size = 0;
}

void TRecordView::assign(const std::vector<TRecord*>& ordered) {
    m_chunks.clear();
    // Half-full chunks leave room to insert before the first split.
    for (size_t i = 0; i < ordered.size(); i += kChunk / 2)
        m_chunks.emplace_back(ordered.begin() + long(i),
                              ordered.begin() + long(std::min(ordered.size(), i + kChunk / 2)));
    rebuild();
}

void TRecordView::insert(int pos, TRecord* record) {
    if (m_chunks.empty()) {
        m_chunks.push_back({record});
        rebuild();
        return;
    }
    // The end of the set belongs to the last chunk.
    const auto [c, at] = pos >= m_size
                             ? std::pair<size_t, int>(m_chunks.size() - 1, int(m_chunks.back().size()))
                             : locate(pos);
    std::vector<TRecord*>& chunk = m_chunks[c];
    chunk.insert(chunk.begin() + at, record);
    if (chunk.size() <= kChunk) {
        grow(c, 1);
        return;
    }
    // On overflow the chunk splits at kChunk/2. The lower half keeps 512 records and the new chunk
    // after it gets the other 513.
    std::vector<TRecord*> upper(chunk.begin() + long(kChunk / 2), chunk.end());
    chunk.resize(kChunk / 2);
    m_chunks.insert(m_chunks.begin() + long(c) + 1, std::move(upper));
    rebuild();
}

void TRecordView::erase(int pos) {
    const auto [c, at] = locate(pos);
    std::vector<TRecord*>& chunk = m_chunks[c];
    chunk.erase(chunk.begin() + at);
    if (!chunk.empty()) {
        grow(c, -1);
        return;
    }
    // An empty chunk is removed so that no chunk is ever empty, which partitionPoint relies on
    // when it reads c.back().
    m_chunks.erase(m_chunks.begin() + long(c));
    rebuild();
}
