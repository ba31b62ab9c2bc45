#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The lines of a list, held compactly and found by number. Their text lies in chunks of a few
// kilobytes, each with the ends of its lines, so a line costs its own bytes and four more. A
// line goes in anywhere at the cost of moving part of one chunk; a sorted insertion finds its
// chunk by the chunks' last lines. The numbering of the chunks' first lines is worked out
// again only when a line is looked up after a change.
class LineList {
public:
    // queries
    [[nodiscard]] int size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    // Line i; throws std::out_of_range when there is none. Valid until the next change.
    [[nodiscard]] std::string_view at(int i) const;

    // operations
    void append(std::string_view line);
    // Inserts the line before the first one that does not sort before it, so before its
    // equals; compare gives a negative, zero or positive number as a sorts before, with or
    // after b.
    void insertSorted(std::string_view line, int (*compare)(std::string_view, std::string_view));
    void erase(int i);
    void clear();

private:
    struct Chunk {
        std::string text;
        std::vector<std::uint32_t> ends;  // where each line's text ends in text
        [[nodiscard]] int size() const { return static_cast<int>(ends.size()); }
        [[nodiscard]] std::size_t begin(int k) const { return k == 0 ? 0 : ends[k - 1]; }
        [[nodiscard]] std::string_view line(int k) const {
            return std::string_view(text).substr(begin(k), ends[k] - begin(k));
        }
        void insert(int k, std::string_view line);
        void erase(int k);
    };
    struct Place {
        int chunk, line;
    };

    std::vector<Chunk> chunks_;        // none of them empty
    mutable std::vector<int> firsts_;  // the number of each chunk's first line
    mutable bool firstsValid_ = true;
    int count_ = 0;

    [[nodiscard]] Place locate(int i) const;
    void insertAt(Place at, std::string_view line);
    void splitIfFull(int chunk);
    [[nodiscard]] static Chunk newChunk(std::size_t bytes);
};

}  // namespace ui
