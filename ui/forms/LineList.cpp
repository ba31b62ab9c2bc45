/*
 * Keeps lines in a row of chunks and turns a line number into a chunk and a place within it.
 * Appending fills the last chunk or starts another, while a sorted insertion finds its chunk, then
 * its place, and halves a chunk that has grown too large. Insertions in the middle and removals
 * only mark the numbering as stale, and the next lookup past the first chunk rebuilds it. Searches
 * and lookups count on no chunk being empty.
 */
#include "ui/forms/LineList.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {
// A chunk is split beyond this many bytes or lines: small enough that an insertion moves
// little, large enough that the chunks' own cost stays small beside the text.
constexpr std::size_t kChunkBytes = 4096;
constexpr int kChunkLines = 256;
}  // namespace

LineList::Chunk LineList::newChunk(std::size_t bytes) {
    Chunk chunk;
    chunk.text.reserve(std::max(bytes, kChunkBytes));
    return chunk;
}

void LineList::Chunk::insert(int k, std::string_view line) {
    // The ends before k stay as they are, so begin(k) holds throughout. Inserting xyz at 1 into
    // ab, cd turns the ends 2, 4 into 2, 5, 7.
    text.insert(begin(k), line);
    auto len = static_cast<std::uint32_t>(line.size());
    ends.insert(ends.begin() + k, static_cast<std::uint32_t>(begin(k)) + len);
    for (std::size_t j = static_cast<std::size_t>(k) + 1; j < ends.size(); ++j) {
        ends[j] += len;
    }
}

void LineList::Chunk::erase(int k) {
    std::size_t from = begin(k);
    // The length is taken before the ends change, since every later end moves back by it.
    auto len = static_cast<std::uint32_t>(ends[k] - from);
    text.erase(from, len);
    ends.erase(ends.begin() + k);
    for (std::size_t j = static_cast<std::size_t>(k); j < ends.size(); ++j) {
        ends[j] -= len;
    }
}

LineList::Place LineList::locate(int i) const {
    // An empty list throws for every i, so front() below has a chunk to look at.
    if (i < 0 || i >= count_) {
        throw std::out_of_range("no line " + std::to_string(i) + " in the list");
    }
    if (i < chunks_.front().size()) {
        return {0, i};  // the top of a list, as while it is being filled, needs no numbering
    }
    if (!firstsValid_) {
        firsts_.resize(chunks_.size());
        int first = 0;
        for (std::size_t c = 0; c < chunks_.size(); ++c) {
            firsts_[c] = first;
            first += chunks_[c].size();
        }
        firstsValid_ = true;
    }
    auto after = std::upper_bound(firsts_.begin(), firsts_.end(), i);
    int chunk = static_cast<int>(after - firsts_.begin()) - 1;
    return {chunk, i - firsts_[chunk]};
}

std::string_view LineList::at(int i) const {
    Place p = locate(i);
    return chunks_[p.chunk].line(p.line);
}

void LineList::append(std::string_view line) {
    // A line longer than a chunk's limit gets a new chunk to itself, and the next append starts
    // another.
    if (chunks_.empty() || chunks_.back().size() >= kChunkLines ||
        chunks_.back().text.size() + line.size() > kChunkBytes) {
        chunks_.push_back(newChunk(line.size()));
        // count_ is still the number of lines before this one, which is the new chunk's first
        // number. Appending shifts no other chunk, so valid numbering stays valid.
        firsts_.push_back(count_);  // still right wherever it was right
    }
    Chunk& last = chunks_.back();
    last.insert(last.size(), line);
    ++count_;
}

// The list must already be in the order of this same compare, as both searches halve it.
void LineList::insertSorted(std::string_view line,
                            int (*compare)(std::string_view, std::string_view)) {
    if (chunks_.empty()) {
        append(line);
        return;
    }
    // The first chunk whose last line does not sort before the new one holds its place; after
    // every chunk, it goes last.
    auto chunk = std::partition_point(chunks_.begin(), chunks_.end(), [&](const Chunk& c) {
        return compare(c.line(c.size() - 1), line) < 0;
    });
    if (chunk == chunks_.end()) {
        const Chunk& last = chunks_.back();
        insertAt({static_cast<int>(chunks_.size()) - 1, last.size()}, line);
        return;
    }
    // Stops at the first line not before the new one: adding f to d, f, f, h gives place 1.
    int lo = 0, hi = chunk->size();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compare(chunk->line(mid), line) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    insertAt({static_cast<int>(chunk - chunks_.begin()), lo}, line);
}

void LineList::insertAt(Place at, std::string_view line) {
    chunks_[at.chunk].insert(at.line, line);
    ++count_;
    // The chunks after this one now start one line later.
    firstsValid_ = false;
    splitIfFull(at.chunk);
}

void LineList::splitIfFull(int c) {
    Chunk& full = chunks_[c];
    // A single line cannot be divided, so one over the byte limit keeps its large chunk.
    if (full.size() < 2 || (full.text.size() <= kChunkBytes && full.size() <= kChunkLines)) {
        return;
    }
    // The cut is by lines, not bytes: 257 lines become 128 and 129.
    int half = full.size() / 2;
    std::size_t cut = full.begin(half);
    Chunk second;
    second.text.assign(full.text, cut);
    second.ends.reserve(static_cast<std::size_t>(full.size() - half));
    for (int k = half; k < full.size(); ++k) {
        // Ends count from the start of their own chunk, so the cut is taken off: 30 and 40 cut at
        // 20 become 10 and 20.
        second.ends.push_back(static_cast<std::uint32_t>(full.ends[k] - cut));
    }
    full.text.resize(cut);
    full.text.shrink_to_fit();
    full.ends.resize(static_cast<std::size_t>(half));
    full.ends.shrink_to_fit();
    // This can move the chunks in memory, so the reference full must not be used after it.
    chunks_.insert(chunks_.begin() + c + 1, std::move(second));
    firstsValid_ = false;
}

void LineList::erase(int i) {
    Place p = locate(i);
    chunks_[p.chunk].erase(p.line);
    // An emptied chunk has no last line for insertSorted to compare, so it goes.
    if (chunks_[p.chunk].size() == 0) {
        chunks_.erase(chunks_.begin() + p.chunk);
    }
    --count_;
    firstsValid_ = false;
}

void LineList::clear() {
    chunks_ = {};
    firsts_ = {};
    // No chunks and no numbers agree, so appending can keep the numbering up from here.
    firstsValid_ = true;
    count_ = 0;
}

}  // namespace ui
