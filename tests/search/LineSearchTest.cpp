/*
 * Checks a search that takes text in pieces and reports the first line holding a needle, with its
 * number and the text to show. Every case of the table runs twice, whole and a byte at a time, so
 * that a result depending on where the pieces are cut shows up. Callers feed until a hit is
 * reported or the text ends, then call finish() and read found().
 */
#include "search/LineSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codepage/CodePage852.h"

namespace search {
namespace {

struct LineCase {
    std::string name;
    std::string query;  // code page 852
    std::string text;
    std::optional<LineHit> hit;
};

std::optional<LineHit> searchWhole(const Needle& needle, std::string_view text) {
    LineSearch search(needle);
    // finish() closes a last line that has no line end, as in "a\nthe end".
    search.feed(text);
    search.finish();
    return search.found();
}

// The same text fed a byte at a time: a hit found the same way whatever the pieces.
std::optional<LineHit> searchByBytes(const Needle& needle, std::string_view text) {
    LineSearch search(needle);
    for (const char c : text) {
        // The view covers just the loop's own byte, so the search has to keep for itself whatever
        // it needs later. A true result means the hit is found.
        if (search.feed(std::string_view(&c, 1))) {
            break;
        }
    }
    search.finish();
    return search.found();
}

TEST(LineSearchTest, FirstLineThatHoldsTheText) {
    const std::string longLine(100, 'x');
    // CR LF counts as one end even when fed in two pieces. In "mixed ends" the lines are a, empty,
    // b, empty, c, empty, d, which makes d number 7.
    const std::vector<LineCase> cases = {
        {"first line", "main", "int main(void)\n{\n", LineHit{1, "int main(void)"}},
        {"line ends LF", "b", "a\nb\nb\n", LineHit{2, "b"}},
        {"line ends CR LF", "c", "a\r\nb\r\nc\r\n", LineHit{3, "c"}},
        {"line ends CR", "c", "a\rb\rc", LineHit{3, "c"}},
        {"mixed ends", "d", "a\r\n\rb\n\nc\r\rd", LineHit{7, "d"}},
        {"last line without end", "end", "a\nthe end", LineHit{2, "the end"}},
        {"trimmed, tabs as blanks", "x", "\t  x\ty  \r\n", LineHit{1, "x y"}},
        {"UTF-8 line", "zlutoucky", "/* žluťoučký kůň */\n", LineHit{1, "/* žluťoučký kůň */"}},
        {"code page 852 line", "zlutoucky", ui::cp852::text("/* žluťoučký */") + "\n",
         LineHit{1, "/* žluťoučký */"}},
        {"no line holds it", "zz", "a\nb\n", std::nullopt},
        {"never across a line end", "ab", "a\nb\n", std::nullopt},
        {"shown lines are cut", "x", longLine + longLine + longLine + "\n",
         LineHit{1, std::string(240, 'x')}},
        {"empty text", "a", "", std::nullopt},
    };
    for (const LineCase& c : cases) {
        const std::optional<Needle> needle = Needle::ofQuery(c.query);
        ASSERT_TRUE(needle) << c.name;
        EXPECT_EQ(searchWhole(*needle, c.text), c.hit) << c.name;
        EXPECT_EQ(searchByBytes(*needle, c.text), c.hit) << c.name << ", a byte at a time";
    }
}

TEST(LineSearchTest, AQueryWithALineEndHoldsNoLine) {
    // The text does contain these three bytes in a row, but lines are compared without their ends.
    const std::optional<Needle> needle = Needle::ofQuery("a\nb");
    EXPECT_EQ(searchWhole(*needle, "a\nb\n"), std::nullopt);
}

// A file without line ends is not held whole: a hit that a piece boundary cuts is still found.
TEST(LineSearchTest, AVeryLongLineIsSearchedInParts) {
    const std::optional<Needle> needle = Needle::ofQuery("needle");
    LineSearch search(*needle);
    const std::string piece(64 * 1024, 'x');
    // 40 pieces of 64 KiB make 2.5 MiB without a line end.
    for (int i = 0; i < 40; ++i) {
        ASSERT_FALSE(search.feed(piece));
    }
    // Half of the needle is no hit yet; the next piece completes it, and the line is still number
    // 1.
    EXPECT_FALSE(search.feed("xxnee"));
    EXPECT_TRUE(search.feed("dlexx\nnext line"));
    ASSERT_TRUE(search.found());
    EXPECT_EQ(search.found()->number, 1);
}

}  // namespace
}  // namespace search
