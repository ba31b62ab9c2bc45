#include "viewer/ViewTextFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/viewer/ViewerFixture.h"

namespace viewer {
namespace {

using testing::numberedLines;
using testing::numberedPage;
using testing::padded;
using testing::rowWith;
using testing::statusLine;
using ui::Key;

class TextViewerTest : public testing::ViewerTest {
protected:
    void view(std::string_view name) { ViewTextFile(*app, *fs, name); }
};

// What a new user sees: the title bar, 22 lines, the status line and the key legend, in their
// colours.
TEST_F(TextViewerTest, FirstPageAsDesigned) {
    writeFile("NOTES.TXT", numberedLines(340));
    term.key(Key::esc);
    view("NOTES.TXT");
    EXPECT_EQ(row(0), rowWith({{35, "NOTES.TXT"}}));  // (80 - 9) div 2
    EXPECT_EQ(rows(1, 22), numberedPage(1, 22, 340));
    EXPECT_EQ(row(23), statusLine("22 / 340", "1"));
    EXPECT_EQ(term.text(23, 7, 10), " 22 / 340 ");  // columns 8 to 17
    EXPECT_EQ(term.text(23, 74, 1), "1");           // column 75
    EXPECT_EQ(row(24),
              " <Page Down>   <Page Up>   <Arrow Keys>   <Home>   <End>     *     "
              "<Esc> RETURN ");
    std::vector<std::string> fg(25, std::string(80, '0'));
    std::vector<std::string> bg(25, std::string(80, '7'));
    fg[0] = fg[24] = std::string(80, 'C');
    bg[0] = bg[24] = std::string(80, '4');
    fg[23] = std::string(80, '1');
    bg[23] = std::string(80, '2');
    EXPECT_EQ(fgRows(0, 24), fg);
    EXPECT_EQ(bgRows(0, 24), bg);
    EXPECT_FALSE(term.cursorVisible());
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST_F(TextViewerTest, TitleShowsTheNameAsGiven) {
    writeFile("HELP.TXT", "x\r\n");
    term.key(Key::esc);
    view("help.txt");
    EXPECT_EQ(row(0), rowWith({{36, "help.txt"}}));  // (80 - 8) div 2
}

TEST_F(TextViewerTest, EmptyNameReturnsAtOnceAndDrawsNothing) {
    view("");
    EXPECT_EQ(term.presents(), 0);
    EXPECT_EQ(term.errorBeeps(), 0);
}

// The mouse wheel scrolls three lines a turn, as Up or Down three times; a click does nothing,
// and a turn redraws the page once.
TEST_F(TextViewerTest, TheWheelScrollsThreeLinesATurn) {
    using K = ui::MouseEvent::Kind;
    writeFile("T.TXT", numberedLines(100));
    term.mouse({K::wheelDown, 5, 5, 0}).mouse({K::wheelDown, 5, 5, 0});
    int presents = -1;
    term.then([&] { presents = term.presents(); });
    term.mouse({K::wheelUp, 5, 5, 0}).click(5, 5);
    term.then([&] { presents = term.presents() - presents; });
    term.key(Key::esc);
    view("T.TXT");
    EXPECT_EQ(rows(1, 22), numberedPage(4, 22, 100));
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(row(23), statusLine("25 / 100", "4"));
}

struct PagingCase {
    int lineCount;
    std::vector<Key> keys;
    int top;  // the top line afterwards
};

void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.lineCount << " lines, keys";
    for (Key k : c.keys) {
        *os << " " << k;
    }
}

class TextViewerPagingTest : public TextViewerTest,
                             public ::testing::WithParamInterface<PagingCase> {};

TEST_P(TextViewerPagingTest, KeysMoveTheTopLine) {
    const PagingCase& c = GetParam();
    writeFile("T.TXT", numberedLines(c.lineCount));
    for (Key k : c.keys) {
        term.key(k);
    }
    term.key(Key::esc);
    view("T.TXT");
    EXPECT_EQ(rows(1, 22), numberedPage(c.top, 22, c.lineCount));
    EXPECT_EQ(row(23), statusLine(std::to_string(c.top + 21) + " / " + std::to_string(c.lineCount),
                                  std::to_string(c.top)));
}

const Key kDown = Key::down, kUp = Key::up, kPgDn = Key::pgDn, kPgUp = Key::pgUp, kHome = Key::home,
          kEnd = Key::end;

INSTANTIATE_TEST_SUITE_P(
    Files, TextViewerPagingTest,
    ::testing::Values(
        // A file shorter than a page never moves.
        PagingCase{10, {}, 1}, PagingCase{10, {kDown}, 1}, PagingCase{10, {kEnd}, 1},
        PagingCase{10, {kPgDn}, 1}, PagingCase{10, {kUp}, 1}, PagingCase{10, {kHome}, 1},
        PagingCase{19, {kDown, kPgDn, kEnd}, 1},
        // A file of exactly one page.
        PagingCase{22, {kDown}, 1}, PagingCase{22, {kPgDn}, 1}, PagingCase{22, {kEnd}, 1},
        // PgDn moves a whole page while the new top line exists; then the last full page.
        PagingCase{30, {kPgDn}, 23}, PagingCase{30, {kPgDn, kPgDn}, 9}, PagingCase{30, {kEnd}, 9},
        PagingCase{30, {kEnd, kDown}, 9}, PagingCase{30, {kDown, kDown}, 3},
        PagingCase{30, {kPgDn, kDown}, 23}, PagingCase{30, {kPgDn, kPgUp}, 1},
        PagingCase{30, {kEnd, kUp}, 8}, PagingCase{30, {kEnd, kHome}, 1},
        PagingCase{40, {kEnd}, 19}, PagingCase{40, {kPgDn}, 23},
        // From below the last full page, PgDn is a move up.
        PagingCase{40, {kPgDn, kPgDn}, 19}, PagingCase{40, {kDown, kDown, kDown, kPgUp}, 1},
        PagingCase{40, {kPgDn, kUp, kUp}, 21}));

// Lines ended by LF alone or by CR alone page as CR LF lines do.
TEST_F(TextViewerTest, LfAndCrLineEnds) {
    for (std::string_view eol : {"\n", "\r", "\r\n"}) {
        writeFile("T.TXT", numberedLines(30, eol));
        term.keys({Key::pgDn, Key::esc});
        view("T.TXT");
        EXPECT_EQ(rows(1, 22), numberedPage(23, 22, 30)) << static_cast<int>(eol[0]);
        EXPECT_EQ(row(23), statusLine("44 / 30", "23"));
    }
}

TEST_F(TextViewerTest, TabAndFormFeedAreOneBlankEach) {
    writeFile("T.TXT", "a\tb\r\n\f\r\nc\f\fd\r\n");
    term.key(Key::esc);
    view("T.TXT");
    EXPECT_EQ(rows(1, 3), (std::vector<std::string>{padded("a b"), padded(" "), padded("c  d")}));
    EXPECT_EQ(row(23), statusLine("22 / 3", "1"));
}

TEST_F(TextViewerTest, LongLineScrollsRightAndLeft) {
    std::string line;
    for (int i = 0; i < 100; ++i) {
        line += static_cast<char>('A' + i % 26);
    }
    writeFile("T.TXT", "short\r\n" + line + "\r\n");
    term.keys({Key::left, Key::right, Key::right, Key::right});
    term.then([&] {
        EXPECT_EQ(row(2), line.substr(3, 80));
        EXPECT_EQ(row(1), padded("rt"));
    });
    for (int i = 0; i < 97; ++i) {
        term.key(Key::right);
    }
    term.then([&] { EXPECT_EQ(row(2), padded("")); });  // from character 101
    term.key(Key::esc);
    view("T.TXT");
}

TEST_F(TextViewerTest, The16384thLineIsTheLast) {
    writeFile("T.TXT", numberedLines(16384));
    term.keys({Key::end, Key::esc});
    view("T.TXT");
    EXPECT_EQ(rows(1, 22), numberedPage(16363, 22, 16384));
    EXPECT_EQ(row(23), statusLine("16384 / 16384", "16363"));
}

TEST_F(TextViewerTest, UnicodeLinesShowAsTheirCharacters) {
    // A wide character, a combining mark, and a line of code page 852 bytes.
    writeFile("T.TXT", "x = \"日本\";\nCafe\xCC\x81 \xE2\x80\x94 ok\n\xA0\x9F\n");
    term.key(Key::esc);
    view("T.TXT");
    EXPECT_EQ(row(1), "x = \"日本\";" + std::string(69, ' '));
    EXPECT_EQ(term.cell(1, 5).ch, U'日');
    EXPECT_EQ(term.cell(1, 7).ch, U'本');
    EXPECT_EQ(term.cell(1, 9).ch, U'"');
    EXPECT_EQ(row(2), "Cafe\xCC\x81 — ok" + std::string(71, ' '));
    EXPECT_EQ(term.cell(2, 3).mark, U'\u0301');
    EXPECT_EQ(row(3), "áč" + std::string(78, ' '));
}

struct FailureCase {
    const char* what;
    std::string name;
    std::string text;  // the standard text in the box
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class TextViewerFailureTest : public TextViewerTest,
                              public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        writeFile("EMPTY.TXT", "");
        writeFile("LONG.TXT", numberedLines(16384) + "Line 16385");
        std::filesystem::create_directory(install.hostPath("SUBDIR"));
        ASSERT_EQ(::mkfifo(install.hostPath("PIPE.TXT").c_str(), 0600), 0);
    }
};

// Each failure: the error beep, the box with the standard text under "MORAK", nothing drawn;
// after OK the viewer returns.
TEST_P(TextViewerFailureTest, ReportedInABoxWithNothingDrawn) {
    const FailureCase& c = GetParam();
    term.then([&] {
        EXPECT_TRUE(showing(c.text)) << term.dump();
        EXPECT_TRUE(showing("MORAK")) << term.dump();
        EXPECT_EQ(row(0), padded("")) << term.dump();
        EXPECT_EQ(row(24), padded("")) << term.dump();
    });
    term.key(Key::enter);
    view(c.name);
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(term.scriptDone());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextViewerFailureTest,
    ::testing::Values(FailureCase{"missing", "MISSING.TXT", "File not found"},
                      FailureCase{"empty", "EMPTY.TXT", "Bad record number"},
                      FailureCase{"16385 lines", "LONG.TXT", "Subscript out of range"},
                      FailureCase{"missing directory", "NODIR\\A.TXT", "Path not found"},
                      FailureCase{"a directory", "SUBDIR", "Path/File access error"},
                      FailureCase{"a FIFO never waits", "PIPE.TXT", "Device unavailable"}));

TEST_F(TextViewerTest, RightPastColumn32767IsAnOverflowOverTheLastPage) {
    writeFile("T.TXT", numberedLines(3));
    for (int i = 1; i < 32767; ++i) {
        term.key(Key::right);
    }
    term.then([&] { EXPECT_EQ(rows(1, 3), std::vector<std::string>(3, padded(""))); });
    term.key(Key::right);
    term.then([&] {
        EXPECT_TRUE(showing("Overflow")) << term.dump();
        EXPECT_EQ(row(23), statusLine("22 / 3", "1"));
        EXPECT_EQ(row(24).substr(0, 12), " <Page Down>");
    });
    term.key(Key::enter);
    view("T.TXT");
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(term.scriptDone());
}

// A key that changes nothing draws nothing: the page is not read again, so a change of the
// file stays unseen until a key that redraws; PgUp, PgDn and Home always redraw.
TEST_F(TextViewerTest, KeysThatChangeNothingDoNotRedraw) {
    writeFile("T.TXT", numberedLines(5));
    auto rewrite = [&] {
        writeFile("T.TXT", "Lina 1\r\nLina 2\r\nLina 3\r\nLina 4\r\nLina 5\r\n");
    };
    term.then(rewrite);
    for (Key k : {Key::up, Key::down, Key::left, Key::end, Key::f1, Key::character('x')}) {
        term.key(k);
        term.then([&, k] { EXPECT_EQ(row(1), padded("Line 1")) << k; });
    }
    term.key(Key::pgUp);
    term.then([&] { EXPECT_EQ(row(1), padded("Lina 1")); });
    term.key(Key::esc);
    view("T.TXT");
}

}  // namespace
}  // namespace viewer
