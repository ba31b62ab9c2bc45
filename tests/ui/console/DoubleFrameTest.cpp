/*
 * Checks the double-line frame in two ways: its edges as raw code page bytes, and a whole frame
 * printed on a headless terminal and read back as characters, colours and cursor position.
 */
#include "ui/console/DoubleFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/console/Console.h"
#include "ui/console/HeadlessBackend.h"

namespace {

using ui::FrameEdge;

TEST(DoubleFrame, EdgesInTheDoubleLinesOfCodePage437) {
    EXPECT_EQ(ui::DoubleFrameEdge(FrameEdge::top, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(ui::DoubleFrameEdge(FrameEdge::bottom, 4), "\xC8\xCD\xCD\xBC");
}

TEST(DoubleFrame, ALabelStandsInTheMiddleOfTheRule) {
    // The width counts both corners: of 12 cells 10 are left for the rule, the label takes 4, and
    // 3 stand on each side.
    EXPECT_EQ(ui::DoubleFrameEdge(FrameEdge::bottom, 12, " 7% "),
              "\xC8\xCD\xCD\xCD 7% \xCD\xCD\xCD\xBC");
    EXPECT_EQ(ui::DoubleFrameEdge(FrameEdge::bottom, 11, " 42% "), "\xC8\xCD\xCD 42% \xCD\xCD\xBC");
    // A label wider than the rule is left out.
    EXPECT_EQ(ui::DoubleFrameEdge(FrameEdge::top, 5, "wide"), "\xC9\xCD\xCD\xCD\xBB");
}

TEST(DoubleFrame, FramesItsLinesInTheColoursInForce) {
    ui::HeadlessBackend term;
    ui::Console console(term);
    ui::Screen& screen = console.screen();
    screen.color(1, 3);
    const std::vector<std::string> inside = {"ab", "cd"};
    ui::PrintDoubleFrame(screen, 2, 5, inside, true);
    console.present();
    // The frame was printed at row 2, column 5, counted from 1; the terminal is read from 0, hence
    // 1 and 4.
    EXPECT_EQ(term.text(1, 4, 4), "╔══╗");
    EXPECT_EQ(term.text(2, 4, 4), "║ab║");
    EXPECT_EQ(term.text(3, 4, 4), "║cd║");
    EXPECT_EQ(term.text(4, 4, 4), "╚══╝");
    EXPECT_EQ(term.fg(3).substr(4, 4), "1111");
    EXPECT_EQ(term.bg(3).substr(4, 4), "3333");
    EXPECT_EQ(term.text(1, 0, 4), "    ");
    // Each line was written with a line end.
    EXPECT_EQ(term.cursorRow(), 6);
    EXPECT_EQ(term.cursorCol(), 1);
}

}  // namespace
