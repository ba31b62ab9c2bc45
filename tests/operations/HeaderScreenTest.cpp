/*
 * Runs the header editing screen on a headless terminal of 25 rows by 80 columns and checks its
 * cells, colours, cursor and returned record. Keys and checks are queued on term first, in the
 * order they should happen. HeaderScreen then works through that queue and returns the edited
 * texts, so the queue has to end with a key that finishes the screen. The background test queues
 * nothing: it draws, presents and looks at the cells directly.
 */
#include "operations/HeaderScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/console/Console.h"
#include "ui/console/HeadlessBackend.h"

namespace catalog {
namespace {

using ui::Key;

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

const std::string kShade = repeat('\xB0', 80);

struct Line {
    const char* label;
    int width;
};

// Rows 6 to 11 from column 10: the labels, then the fields from column 36.
constexpr Line kLines[] = {
    {"Description    ..........  ", 30}, {"Author    ...............  ", 25},
    {"Filename   ..............  ", 12}, {"Date   ..................  ", 10},
    {"Language   ..............  ", 10}, {"Origin    ...............  ", 20},
};

class HeaderScreenTest : public ::testing::Test {
protected:
    ui::HeadlessBackend term;
    ui::Console console{term};
    const CatalogueRecord texts{
        "Towers of Hanoi", "Morak Software Works", "HANOI.PAS", "1997", "Pascal", "MORAK"};
};

TEST_F(HeaderScreenTest, BackgroundIsShadeFilledFromTheBottomUp) {
    DrawHeaderBackground(console);
    console.present();
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(term.bytes(row), kShade) << row;
        EXPECT_EQ(term.fg(row), repeat('7', 80)) << row;
        EXPECT_EQ(term.bg(row), repeat('0', 80)) << row;
    }
    EXPECT_FALSE(term.cursorVisible());
    // Row 1 was written last: the cursor waits at its end.
    EXPECT_EQ(console.screen().cursorRow(), 1);
    EXPECT_TRUE(console.screen().cursorPending());
}

TEST_F(HeaderScreenTest, LabelsAndFieldsOverTheBackground) {
    DrawHeaderBackground(console);
    term.then([&] {
        // Rows count from 0 here, so the form covers 5 to 10. These are the rows just outside it
        // and the two edges of the screen.
        for (int row : {0, 4, 11, 24}) {
            EXPECT_EQ(term.bytes(row), kShade) << row;
        }
        const std::string fields[] = {texts.description, texts.author,   texts.fileName,
                                      texts.date,        texts.language, texts.origin};
        for (int i = 0; i < 6; ++i) {
            const int row = 5 + i;
            const Line& line = kLines[i];
            std::string field = fields[i];
            field.resize(line.width, ' ');
            // A label has 27 characters, but the field starts over its last blank, hence the cut
            // to 26. For the description the row adds up to 9 + 26 + 30 + 15 = 80 cells.
            EXPECT_EQ(term.bytes(row), repeat('\xB0', 9) + std::string(line.label).substr(0, 26) +
                                           field + repeat('\xB0', 45 - line.width))
                << row;
            EXPECT_EQ(term.fg(row), repeat('7', 9) + repeat('1', 26) + repeat('0', line.width) +
                                        repeat('7', 45 - line.width))
                << row;
            EXPECT_EQ(term.bg(row), repeat('0', 9) + repeat('3', 26) + repeat('7', line.width) +
                                        repeat('0', 45 - line.width))
                << row;
        }
        EXPECT_TRUE(term.cursorVisible());
        // Cursor positions count from 1, unlike the row argument above: cursor row 6 is bytes(5).
        EXPECT_EQ(term.cursorRow(), 6);
        EXPECT_EQ(term.cursorCol(), 36);
        EXPECT_EQ(term.cursorShape(), (ui::CursorShape{6, 7}));
    });
    term.key(Key::ctrlF10);
    EXPECT_EQ(HeaderScreen(console, texts), texts);
}

TEST_F(HeaderScreenTest, ReturnsTheEditedTextsAndKeepsTheFileName) {
    // Ctrl+End goes to the last cell of the field, not to the end of its text: the author's 20
    // characters are followed by 4 blanks and the "!" in cell 25.
    term.key(Key::ctrlF3).type("Hanoi").keys({Key::down, Key::ctrlEnd}).type("!");
    // Typing, deleting, clearing and pasting must all leave the file name as it was.
    term.key(Key::down).type("x").keys({Key::backspace, Key::del, Key::ctrlF3, Key::ctrlF5});
    // The date is cleared, then the language is copied and pasted over the origin, which is why
    // "Pascal" comes back twice.
    term.keys({Key::down, Key::ctrlF3, Key::enter, Key::ctrlF4, Key::enter, Key::ctrlF5});
    term.then([&] { EXPECT_EQ(term.bells(), 1); });
    term.key(Key::enter);
    const CatalogueRecord edited = HeaderScreen(console, texts);
    EXPECT_EQ(edited, (CatalogueRecord{"Hanoi", "Morak Software Works    !", "HANOI.PAS", "",
                                       "Pascal", "Pascal"}));
}

TEST_F(HeaderScreenTest, APastedDateFillsTheDescriptionWithBlanks) {
    // PgDn lands on the origin, so two steps up reach the date. The paste replaces the whole
    // description, and its padding is dropped from the returned text.
    term.keys({Key::pgDn, Key::up, Key::up, Key::ctrlF4, Key::pgUp, Key::ctrlF5});
    term.then([&] { EXPECT_EQ(term.bytes(5).substr(35, 30), "1997" + repeat(' ', 26)); });
    term.key(Key::ctrlF10);
    EXPECT_EQ(HeaderScreen(console, texts).description, "1997");
}

}  // namespace
}  // namespace catalog
