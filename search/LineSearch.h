#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/Needle.h"

namespace search {

// A line of a file that holds what was searched for.
struct LineHit {
    std::int64_t number = 0;  // from 1
    std::string text;         // UTF-8: tabs and control characters as blanks, trimmed

    friend bool operator==(const LineHit&, const LineHit&) = default;
};

// Finds the first line of a text that holds the needle, the text given piece by piece as it
// is read. Lines end as the viewers end them (CR LF, LF or CR); a line that is valid UTF-8 is
// read as UTF-8, any other as code page 852. A line longer than about a megabyte is searched
// in parts, so that no text, however long its lines, is held whole.
class LineSearch {
public:
    // construction
    explicit LineSearch(const Needle& needle);

    // queries
    [[nodiscard]] const std::optional<LineHit>& found() const { return found_; }

    // operations
    // The next piece of the text; true once a line has been found (the rest is not needed).
    bool feed(std::string_view piece);
    // The end of the text: its last line, when no line end ends it, is searched too.
    bool finish();

private:
    bool searchLines(std::string_view lines);  // whole lines, each with its line end
    bool searchLine(std::string_view line, std::int64_t number);
    bool searchPartialLine();

    const Needle& needle_;
    bool spansLines_;            // the needle holds a line end: no line can hold it
    std::string partial_;        // the start of a line that the next piece goes on with
    std::int64_t lineEnds_ = 0;  // line ends passed
    bool lfEndsLine_ = false;    // the piece before ended in CR: an LF that follows is its
    std::string keys_;           // the keys of a UTF-8 line
    std::optional<LineHit> found_;
};

// The text of a line as a hit shows it: valid UTF-8 as its characters, anything else as code
// page 852; tabs and other control characters as blanks, no blanks at either end, at most 240
// characters.
[[nodiscard]] std::string ShownLine(std::string_view line);

}  // namespace search
