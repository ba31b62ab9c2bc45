/*
 * Checks how a Screen tracks which rows and whether its cursor changed, and how present carries
 * those changes to a HeadlessBackend, which counts the cells pushed to it. A change means a
 * different value, not merely a write. Clearing the marks by hand lets a test look at later writes
 * alone, and present clears them too. locate and the cursor positions count from 1, whereas set,
 * fill, at, rowChanged and text count from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/console/HeadlessBackend.h"
#include "ui/screen/Screen.h"

namespace {

using ui::Cell;
using ui::HeadlessBackend;
using ui::Screen;

int changedRows(const Screen& screen) {
    int n = 0;
    for (int r = 0; r < screen.rows(); ++r) {
        n += screen.rowChanged(r) ? 1 : 0;
    }
    return n;
}

// Everything starts out marked, so that a first present can't skip a row that the terminal has
// never been given.
TEST(ScreenChanges, ANewScreenIsWhollyChanged) {
    Screen screen;
    EXPECT_TRUE(screen.anyChanged());
    EXPECT_TRUE(screen.cursorChanged());
    EXPECT_EQ(changedRows(screen), 25);
    screen.clearChanges();
    EXPECT_FALSE(screen.anyChanged());
    EXPECT_EQ(changedRows(screen), 0);
}

TEST(ScreenChanges, WritingWhatIsThereAlreadyChangesNothing) {
    Screen screen;
    screen.locate(3, 1);
    screen.print("same");
    screen.clearChanges();
    screen.locate(3, 1);
    screen.print("same");
    // The arguments are row, column, height, width and cell. A default Cell equals the blank of a
    // new screen, so neither this nor the set below alters anything.
    screen.fill(10, 0, 5, 80, Cell{});
    screen.set(0, 0, Cell{});
    EXPECT_FALSE(screen.anyChanged());
    EXPECT_EQ(changedRows(screen), 0);
}

TEST(ScreenChanges, OnlyTheRowsWrittenAreMarked) {
    Screen screen;
    screen.clearChanges();
    screen.set(4, 10, Cell{'x', 7, 0});
    screen.set(4, 11, Cell{' ', 7, 1});          // a colour alone is a change
    // Covers rows 20 to 22 from column 78; of the five columns only 78 and 79 exist. The rest must
    // not spill into the next row.
    screen.fill(20, 78, 3, 5, Cell{'#', 2, 0});  // clipped at the right edge
    EXPECT_TRUE(screen.anyChanged());
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(screen.rowChanged(r), r == 4 || (r >= 20 && r <= 22)) << "row " << r;
    }
    EXPECT_EQ(screen.at(20, 79).ch, '#');
}

TEST(ScreenChanges, CellsOutsideTheScreenAreIgnored) {
    Screen screen;
    screen.clearChanges();
    // One step past the top, bottom, right and left edges in turn.
    screen.set(-1, 0, Cell{'x', 1, 1});
    screen.set(25, 0, Cell{'x', 1, 1});
    screen.set(0, 80, Cell{'x', 1, 1});
    screen.set(0, -1, Cell{'x', 1, 1});
    EXPECT_FALSE(screen.anyChanged());
}

TEST(ScreenChanges, AnUnchangedRedrawPushesNothing) {
    HeadlessBackend term;
    Screen screen;
    // Set before cls so that the blanks take this colour too, which makes even the empty cells
    // differ from the terminal's.
    screen.color(14, 1);
    screen.cls();
    screen.print("Hello");
    term.present(screen);
    std::int64_t pushed = term.cellsPushed();
    EXPECT_EQ(pushed, 25 * 80);  // every cell differs from the terminal's blank start

    // cls wipes "Hello" and print puts it back, so cells do change in between. Nothing is pushed
    // because only the final contents count against what the terminal already has.
    screen.cls();
    screen.print("Hello");
    term.present(screen);
    EXPECT_EQ(term.cellsPushed(), pushed);

    screen.locate(1, 1);
    screen.print("J");
    term.present(screen);
    // The count runs on over all calls, and only the H turned into J adds to it.
    EXPECT_EQ(term.cellsPushed(), pushed + 1);
    EXPECT_EQ(term.text(0).substr(0, 5), "Jello");
    EXPECT_FALSE(screen.anyChanged());
}

TEST(ScreenChanges, CursorShapeAndVisibilityReachTheTerminal) {
    HeadlessBackend term;
    Screen screen;
    EXPECT_FALSE(screen.cursorVisible());
    EXPECT_EQ(screen.cursorShape(), (ui::CursorShape{6, 7}));
    screen.clearChanges();

    // These repeat the values the screen already has, so the cursor must not count as changed.
    screen.setCursorShape(6, 7);
    screen.showCursor(false);
    EXPECT_FALSE(screen.cursorChanged());

    screen.showCursor(true);
    EXPECT_TRUE(screen.cursorChanged());
    screen.setCursorShape(0, 7);
    screen.locate(12, 40);
    term.present(screen);
    EXPECT_TRUE(term.cursorVisible());
    EXPECT_EQ(term.cursorShape(), (ui::CursorShape{0, 7}));
    EXPECT_EQ(term.cursorRow(), 12);
    EXPECT_EQ(term.cursorCol(), 40);
    EXPECT_EQ(term.cellsPushed(), 0);  // the blank screen matches the blank terminal

    screen.showCursor(false);
    term.present(screen);
    EXPECT_FALSE(term.cursorVisible());
}

TEST(ScreenChanges, APendingCursorShowsInColumn80) {
    HeadlessBackend term;
    Screen screen;
    screen.locate(5, 61);
    // Fills columns 61 to 80. The cursor then stays on row 5 instead of wrapping, and the terminal
    // must be given column 80, not 81.
    screen.print(std::string(20, '-'));
    term.present(screen);
    EXPECT_EQ(term.cursorRow(), 5);
    EXPECT_EQ(term.cursorCol(), 80);
}

TEST(ScreenChanges, TallScreensReachTheTerminalWhole) {
    for (int rows : {43, 50}) {
        HeadlessBackend term;
        Screen screen;
        // Presented at the default height first, so the terminal has to grow along with the screen
        // afterwards.
        term.present(screen);
        screen.setRows(rows);
        screen.locate(rows, 1);
        screen.print("last");
        term.present(screen);
        EXPECT_EQ(term.rows(), rows);
        EXPECT_EQ(term.text(rows - 1).substr(0, 4), "last");
    }
}

}  // namespace
