#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "dos/ReadOnlyFile.h"
#include "ui/console/Console.h"
#include "ui/input/Key.h"
#include "ui/screen/Screen.h"
#include "viewer/LineIndex.h"

namespace viewer {

// Where a viewer shows its text: rows count from 1.
struct PagerLayout {
    int firstTextRow;
    int pageHeight;  // H: text rows on the screen
    int statusRow;
};

inline constexpr PagerLayout kTextViewerLayout{2, 22, 24};
inline constexpr PagerLayout kEntryViewLayout{6, 19, 25};

// The status line of a page: " Lines:", the last row's line number, "/" and the line count
// from column 8, the credit text in 28 to 56, "Top line: " and the top line from 74.
[[nodiscard]] std::string statusLine(int topLine, int pageHeight, int lineCount);

// The paging engine of both viewers: the file stays open while it pages, only the starts of
// its lines are held, and every page is read from the file again when it is drawn. Line
// numbers and columns keep within the 16-bit range of the table (Right past column 32767 is
// "Overflow").
class TextPager {
public:
    // construction
    // Opens the file and builds the index of its lines; throws the failure ("File not found",
    // "Subscript out of range" for a file of more than kMaxLines lines, ...).
    TextPager(const dos::FileSystem& fs, std::string_view fileName, PagerLayout layout);

    // queries
    [[nodiscard]] int lineCount() const { return index_.lineCount(); }
    [[nodiscard]] int topLine() const { return topLine_; }
    [[nodiscard]] int leftColumn() const { return leftColumn_; }
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] const PagerLayout& layout() const { return layout_; }

    // operations
    // The text rows in 0 on 7, the cursor hidden; an empty file has no first page to show
    // ("Bad record number").
    void drawPage(ui::Screen& screen);
    // The status line in 1 on 2.
    void drawStatus(ui::Screen& screen) const;
    // Acts on one key; true when the page is to be drawn again.
    [[nodiscard]] bool handleKey(ui::Key key);

private:
    // One line of the page as read: where it lies in page_, and whether it was cut short.
    struct Slice {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool cut = false;
    };

    dos::ReadOnlyFile file_;
    LineIndex index_;
    PagerLayout layout_;
    int topLine_ = 1;
    int leftColumn_ = 1;
    bool done_ = false;
    std::string page_;  // the bytes of the page last read
    std::vector<Slice> slices_;
    std::u32string row_;

    // Reads the page's lines from topLine_ into page_ and slices_, without their line ends.
    void readPage(int lines);
    void readInOnePiece(std::int64_t from, std::int64_t to);
    void readLineByLine();
    // The bytes of the page's i-th line (from 0) with its line end, as indexed.
    [[nodiscard]] std::size_t lineBytes(int i) const;
    [[nodiscard]] bool moveSideways(bool right);
    [[nodiscard]] bool moveTopLine(ui::Key key);
};

// Pages until Esc: draws the text rows, then the layout's own rows (ownRows), then the status
// line; a key that changes nothing waits for the next one without drawing.
void runPager(ui::Console& console, TextPager& pager,
              const std::function<void(ui::Screen&)>& ownRows);

}  // namespace viewer
