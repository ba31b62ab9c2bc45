/*
 * Draws the three wallpaper pictures on a headless terminal and compares chosen spans of the
 * screen with what each should show. The table `cases` gives the spans for screens of 25, 43 and
 * 50 rows, and one parameterised test goes through it. Two further tests check how the name lines
 * stand in the logo's box and that a picture remains as the desktop under a window. DrawWallpaper
 * changes the application's screen, so refresh() must come before the terminal is read.
 */
#include "controlpanel/Wallpaper.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/ui/forms/FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/Label.h"
#include "ui/forms/ScreenSettings.h"
#include "ui/forms/Window.h"

namespace controlpanel {
namespace {

using ui::testing::bgAt;
using ui::testing::fgAt;
using ui::testing::textAt;

// Repeats a whole string, because the line and block characters take several bytes in UTF-8 and
// std::string(n, c) repeats a single byte only.
std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// What a span of a row must show: text and colour digits from a column (both from 1).
struct Span {
    int row, col;
    std::string text;
    // Only the first digit is read, and it is repeated over the width of the text.
    std::string fg, bg;  // one digit each: the whole span in that colour
};

// The name also becomes part of the test's name, so two cases must not share one.
struct Case {
    const char* name;
    Picture picture;
    int rows;
    std::vector<Span> spans;
};

// Lets GoogleTest print a failing case by its name instead of by the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

const std::string blank80(80, ' ');
// The logo's lines are 38 cells wide: a blank, the border, 34 cells inside, the border and a
// blank. Starting at column 20 they end at column 57, and the desktop goes on at 58.
const std::string logoTop = " ┌" + rep("─", 34) + "┐ ";
const std::string logoBottom = " └" + rep("─", 34) + "┘ ";
const std::string logoEmpty = " │" + std::string(34, ' ') + "│ ";
// 7 + 20 + 7 fill the 34 cells inside. The bar covers columns 29 to 48, and the panes lie within
// it at columns 31 to 37 and 40 to 46.
const std::string logoBar = " │" + std::string(7, ' ') + rep("█", 20) + std::string(7, ' ') + "│ ";
const std::string paneBlock = rep("█", 7);
// The first 80 characters of the brick line, and the last 80, each with its joints from below.
const std::string bricksOdd = "──┴───┬" + rep("───┴───┬", 9) + "─";
// Each line is 7 + 9 * 8 + 1 = 80 cells. The two differ in ┴ and ┬ changing places, so a joint
// that points down meets one that points up in the row below.
const std::string bricksEven = "──┬───┴" + rep("───┬───┴", 9) + "─";
// 18 cells, two panes of nine. A line of the window picture starts with it at column 20, and the
// solid part follows from column 38.
const std::string windowF2 = "│" + rep("█", 7) + "││" + rep("█", 7) + "│";

// The strings above must stay above this table, since the constants of a file are initialised in
// order. The logo and the window are taller on 43 rows than on 25, and on 50 rows the 43-row
// picture stands two rows lower: the logo's box spans rows 3 to 41, then 5 to 43. Bricks fill any
// height, with the odd line in odd rows, so 25 and 43 rows end on it and 50 ends on the even one.
const std::vector<Case> cases = {
    {"logo on 25 rows",
     Picture::logo,
     25,
     {
         {1, 1, blank80, "7", "0"},     {2, 1, std::string(19, ' '), "7", "0"},
         {2, 20, logoTop, "0", "7"},    {2, 58, std::string(23, ' '), "7", "0"},
         {3, 20, logoEmpty, "0", "7"},  {4, 20, logoBar, "0", "7"},
         {5, 31, paneBlock, "4", "7"},  {9, 31, paneBlock, "4", "7"},
         {5, 40, paneBlock, "2", "7"},  {5, 29, "██", "0", "7"},
         {10, 20, logoBar, "0", "7"},   {17, 31, std::string(7, ' '), "0", "7"},
         {11, 31, paneBlock, "1", "7"}, {15, 40, paneBlock, "E", "7"},
         {16, 20, logoBar, "0", "7"},   {17, 20, logoEmpty, "0", "7"},
         {18, 20, " │", "0", "7"},      {18, 56, "│ ", "0", "7"},
         {21, 20, logoEmpty, "0", "7"}, {22, 20, logoBottom, "0", "7"},
         {23, 1, blank80, "7", "0"},    {25, 1, blank80, "7", "0"},
     }},
    {"logo on 43 rows",
     Picture::logo,
     43,
     {
         {1, 1, blank80, "7", "0"},
         {2, 20, std::string(38, ' '), "0", "7"},
         {3, 20, logoTop, "0", "7"},
         {6, 20, logoEmpty, "0", "7"},
         {7, 20, logoBar, "0", "7"},
         {8, 20, logoBar, "0", "7"},
         {9, 31, paneBlock, "4", "7"},
         {16, 40, paneBlock, "2", "7"},
         {17, 20, logoBar, "0", "7"},
         {19, 31, paneBlock, "1", "7"},
         {26, 40, paneBlock, "E", "7"},
         {27, 20, logoBar, "0", "7"},
         {32, 20, logoEmpty, "0", "7"},
         {40, 20, logoEmpty, "0", "7"},
         {41, 20, logoBottom, "0", "7"},
         {42, 20, std::string(38, ' '), "0", "7"},
         {43, 1, blank80, "7", "0"},
     }},
    {"logo on 50 rows",
     Picture::logo,
     50,
     {
         {3, 1, blank80, "7", "0"},
         {4, 20, std::string(38, ' '), "0", "7"},
         {5, 20, logoTop, "0", "7"},
         {11, 31, paneBlock, "4", "7"},
         {18, 40, paneBlock, "2", "7"},
         {21, 31, paneBlock, "1", "7"},
         {28, 40, paneBlock, "E", "7"},
         {43, 20, logoBottom, "0", "7"},
         {45, 1, blank80, "7", "0"},
     }},
    {"bricks on 25 rows",
     Picture::bricks,
     25,
     {
         {1, 1, bricksOdd, "0", "4"},
         {2, 1, bricksEven, "0", "4"},
         {3, 1, bricksOdd, "0", "4"},
         {24, 1, bricksEven, "0", "4"},
         {25, 1, bricksOdd, "0", "4"},
     }},
    {"bricks on 43 rows",
     Picture::bricks,
     43,
     {
         {42, 1, bricksEven, "0", "4"},
         {43, 1, bricksOdd, "0", "4"},
     }},
    {"bricks on 50 rows",
     Picture::bricks,
     50,
     {
         {49, 1, bricksOdd, "0", "4"},
         {50, 1, bricksEven, "0", "4"},
     }},
    {"window on 25 rows",
     Picture::window,
     25,
     {
         {3, 1, blank80, "7", "0"},
         {4, 1, std::string(19, ' '), "7", "0"},
         {4, 20, "┌" + rep("─", 7) + "┐┌" + rep("─", 7) + "┐", "E", "0"},
         {5, 20, windowF2 + "██", "E", "0"},
         {6, 20, windowF2 + rep("█", 5), "E", "0"},
         {7, 20, windowF2 + rep("█", 11), "E", "0"},  // the tall-only line of 7 is left out
         {10, 20, "└" + rep("─", 7) + "┘└" + rep("─", 7) + "┘" + rep("█", 21), "E", "0"},
         {14, 20, windowF2 + rep("█", 35), "E", "0"},
         {17, 20, "└" + rep("─", 7) + "┘└" + rep("─", 7) + "┘" + rep("█", 42), "E", "0"},
         {18, 20, " " + rep("█", 60), "E", "0"},
         {23, 20, std::string(10, ' ') + rep("█", 51), "E", "0"},
         {24, 1, blank80, "7", "0"},
         {25, 1, blank80, "7", "0"},
     }},
    {"window on 43 rows",
     Picture::window,
     43,
     {
         {9, 1, blank80, "7", "0"},
         {10, 20, "┌" + rep("─", 7) + "┐┌" + rep("─", 7) + "┐", "E", "0"},
         {13, 20, windowF2 + rep("█", 7), "E", "0"},
         {21, 20, windowF2 + rep("█", 32), "E", "0"},
         {26, 20, " " + rep("█", 60), "E", "0"},
         {35, 20, std::string(19, ' ') + rep("█", 42), "E", "0"},
         {36, 1, blank80, "7", "0"},
     }},
    {"window on 50 rows",
     Picture::window,
     50,
     {
         {11, 1, blank80, "7", "0"},
         {12, 20, "┌" + rep("─", 7) + "┐┌" + rep("─", 7) + "┐", "E", "0"},
         {37, 20, std::string(19, ' ') + rep("█", 42), "E", "0"},
         {38, 1, blank80, "7", "0"},
     }},
};

int cellsOf(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
        // characters: ┌ is three bytes and one cell. This is the width on the screen because each
        // character used here takes one cell.
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

class WallpaperCells : public ::testing::TestWithParam<Case> {};

TEST_P(WallpaperCells, DrawsThePictureForTheScreenHeight) {
    const Case& c = GetParam();
    ui::HeadlessBackend term;
    ui::Application app(term, c.rows);
    DrawWallpaper(app, c.picture);
    app.refresh();
    ASSERT_EQ(term.rows(), c.rows);
    for (const Span& s : c.spans) {
        const int width = cellsOf(s.text);
        // The message carries the whole screen, because a span alone does not show whether a
        // picture is shifted or missing.
        const std::string where = "row " + std::to_string(s.row) + ", column " +
                                  std::to_string(s.col) + "\n" + term.dump();
        // The spans count rows and columns from 1, the terminal from 0.
        EXPECT_EQ(textAt(term, s.row - 1, s.col - 1, width), s.text) << where;
        EXPECT_EQ(fgAt(term, s.row - 1, s.col - 1, width), std::string(width, s.fg[0])) << where;
        EXPECT_EQ(bgAt(term, s.row - 1, s.col - 1, width), std::string(width, s.bg[0])) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, WallpaperCells, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // GoogleTest allows only letters, digits and underscores in the
                                 // name of a parameter, so "logo on 25 rows" becomes
                                 // logo_on_25_rows. isalnum needs the cast, as a negative char is
                                 // outside its range.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(Wallpaper, TheLogoNamesOurToolkitCentredInTheBox) {
    ui::HeadlessBackend term;
    ui::Application app(term);
    DrawWallpaper(app, Picture::logo);
    app.refresh();
    for (int row : {18, 19, 20}) {
        // Column 21 from 0 is the first cell inside the left border, so `inner` holds the 34 cells
        // of the box and neither border.
        const std::string inner = textAt(term, row - 1, 21, 34);
        const std::size_t first = inner.find_first_not_of(' ');
        const std::size_t last = inner.find_last_not_of(' ');
        // An empty row must stop the test here, before npos is used in the sums below.
        ASSERT_NE(first, std::string::npos) << "row " << row;
        // (34 - length) / 2 blanks before the name, the rest after it.
        EXPECT_LE(first, 33 - last) << "row " << row << ": " << inner;
        // Together the two checks allow the right side as many blanks as the left, or one more. A
        // name of 11 letters leaves 23 blanks: first is 11, last is 21, and 33 - 21 gives 12 on
        // the right.
        EXPECT_LE(33 - last, first + 1) << "row " << row << ": " << inner;
    }
    // The second and third name lines are spelt with a blank between letters.
    for (int row : {19, 20}) {
        const std::string inner = textAt(term, row - 1, 21, 34);
        const std::size_t first = inner.find_first_not_of(' ');
        EXPECT_EQ(inner[first + 1], ' ') << "row " << row << ": " << inner;
    }
}

// A window over the picture: when the windows come back, the picture is their desktop.
class Small : public ui::Window {
public:
    explicit Small(ui::Application& app)
        : ui::Window(app, "frmSmall", {10, 10, 5, 30}, ui::Border::single, "Small"),
          Label1(*this, "Label1", {1, 1, 1, 10}, "inside") {
        // Called last, once the label has been made.
        designDone();
    }
    ui::Label Label1;
};

TEST(Wallpaper, ThePictureBecomesTheDesktopAndTheWindowsComeBack) {
    ui::HeadlessBackend term;
    ui::Application app(term);
    Small window(app);
    window.show();
    app.refresh();
    // The Window picture must come last, because the checks after the loop look for it.
    for (Picture picture : {Picture::bricks, Picture::logo, Picture::window}) {
        DrawWallpaper(app, picture);
        app.refresh();
        EXPECT_EQ(app.setting(ui::Setting::desktopPattern), 0);
        EXPECT_TRUE(window.visible());
        // The title shows that the window was drawn over the picture again: 7 cells centred in 30
        // start at 10 + 11 = column 21.
        EXPECT_EQ(textAt(term, 10, 21, 7), " Small ");
    }
    // The Window picture stays where no window stands.
    EXPECT_EQ(textAt(term, 17, 19, 61), " " + rep("█", 60));
    // Hiding the window uncovers the desktop and showing it draws over it again. A picture only
    // painted on the screen, and not kept as the desktop, could be lost in this.
    window.hide();
    window.show();
    app.refresh();
    EXPECT_EQ(textAt(term, 17, 19, 61), " " + rep("█", 60));
}

}  // namespace
}  // namespace controlpanel
