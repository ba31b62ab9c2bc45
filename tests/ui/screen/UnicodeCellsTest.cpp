/*
 * Checks how characters of different widths occupy the cells of a Screen. classify sorts a code
 * point and shownAs gives what is displayed for it; printing then puts a narrow character in one
 * cell, a wide one in a left and a right cell, and a combining mark into the cell before it. The
 * rule behind these tests is that a row's columns never shift, whatever is printed. locate and the
 * cursor count from 1, at and rowText from 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/console/HeadlessBackend.h"
#include "ui/screen/CharClass.h"
#include "ui/screen/Screen.h"

namespace {

using ui::CellPart;
using ui::CharClass;
using ui::Screen;

TEST(CharClass, EachKindOfCharacter) {
    struct Case {
        char32_t cp;
        CharClass kind;
        char32_t shown;
    };
    // Only unprintable characters are replaced, and always by something one column wide. The last
    // entries are plain numbers because a surrogate or a value above 0x10FFFF can't be written as
    // a character literal.
    const Case cases[] = {
        {U'A', CharClass::narrow, U'A'},
        {U'\u017E', CharClass::narrow, U'\u017E'},  // ž
        {U'\u2500', CharClass::narrow, U'\u2500'},  // ─
        {U'\u4E2D', CharClass::wide, U'\u4E2D'},    // 中
        {U'\uFF21', CharClass::wide, U'\uFF21'},    // fullwidth A
        {U'\U0001F600', CharClass::wide, U'\U0001F600'},
        {U'\u0301', CharClass::combining, U'\u0301'},  // combining acute
        {U'\u1160', CharClass::combining, U'\u1160'},  // Hangul medial vowel filler
        {2, CharClass::unprintable, U'\u263B'},        // the PC glyph ☻
        {0, CharClass::unprintable, U' '},
        {0x7F, CharClass::unprintable, U'\u2302'},    // ⌂
        {0x85, CharClass::unprintable, U'\uFFFD'},    // a C1 control
        {0xAD, CharClass::unprintable, U'-'},         // soft hyphen
        {0x200B, CharClass::unprintable, U'\uFFFD'},  // zero width space
        {0xE000, CharClass::unprintable, U'\uFFFD'},  // private use
        {0xD800, CharClass::unprintable, U'\uFFFD'},  // a surrogate
        {0x10FFFF, CharClass::unprintable, U'\uFFFD'},
        {0x110000, CharClass::unprintable, U'\uFFFD'},
    };
    for (const Case& c : cases) {
        // The cast makes the code point print as a number; C++20 has no stream output for
        // char32_t.
        EXPECT_EQ(ui::classify(c.cp), c.kind) << std::hex << "U+" << std::uint32_t{c.cp};
        EXPECT_EQ(ui::shownAs(c.cp), c.shown) << std::hex << "U+" << std::uint32_t{c.cp};
    }
}

// Code page 852 bytes written to the screen show as their characters, the controls as the
// PC's glyphs, and nothing as a character without a width of one.
TEST(UnicodeCells, CodePageBytesBecomeTheirCharacters) {
    struct Case {
        std::uint8_t byte;
        char32_t shown;
    };
    const Case cases[] = {
        {'A', U'A'},       {' ', U' '},       {0, U' '},    {2, U'\u263B'},    {0xB1, U'\u2592'},
        {0xC4, U'\u2500'}, {0xA7, U'\u017E'}, {0xF0, U'-'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.print(std::string(1, static_cast<char>(c.byte)));
        // int makes the byte print as a number, where a uint8_t would print as a character.
        EXPECT_EQ(screen.at(0, 0).ch, c.shown) << "byte " << int{c.byte};
        EXPECT_EQ(screen.at(0, 0).part, CellPart::whole);
        // The controls take up a column like any letter: byte 0 and byte 2 are drawn, not obeyed.
        EXPECT_EQ(screen.cursorCol(), 2);
    }
}

TEST(UnicodeCells, AWideCharacterTakesTwoCellsAndAMarkJoinsTheCellBefore) {
    Screen screen;
    screen.color(0, 7);
    screen.locate(3, 1);
    // The columns from 0 are a, two for the wide character, b, a space, e with its mark, and x.
    // That is 7, so the cursor is at 8 and 73 blanks follow. rowText gives the wide character once
    // although it fills two cells.
    screen.printUnicode(U"a\u4E2Db e\u0301x");
    EXPECT_EQ(screen.rowText(2), "a\u4E2Db e\u0301x" + std::string(73, ' '));
    EXPECT_EQ(screen.at(2, 1).part, CellPart::wideLeft);
    EXPECT_EQ(screen.at(2, 2).part, CellPart::wideRight);
    EXPECT_EQ(screen.at(2, 3).ch, U'b');
    EXPECT_EQ(screen.at(2, 5).ch, U'e');
    EXPECT_EQ(screen.at(2, 5).mark, U'\u0301');
    EXPECT_EQ(screen.at(2, 6).ch, U'x');
    EXPECT_EQ(screen.cursorCol(), 8);
}

// There is a row above, but the mark must not reach back to its last cell. It gets a blank of its
// own in column 0, which pushes the z to column 1.
TEST(UnicodeCells, AMarkWithNothingBeforeItOnItsRowJoinsABlank) {
    Screen screen;
    screen.locate(2, 1);
    screen.printUnicode(U"\u0301z");
    EXPECT_EQ(screen.at(1, 0).ch, U' ');
    EXPECT_EQ(screen.at(1, 0).mark, U'\u0301');
    EXPECT_EQ(screen.at(1, 1).ch, U'z');
}

TEST(UnicodeCells, AMarkAfterAFullRowJoinsItsLastCell) {
    Screen screen;
    screen.locate(2, 1);
    screen.printUnicode(std::u32string(80, U'e') + U"\u0301");
    EXPECT_EQ(screen.at(1, 79).mark, U'\u0301');
    // The cursor still waits at the end of row 2: a mark takes no column, so it must not set off
    // the wrap that the next ordinary character would cause.
    EXPECT_TRUE(screen.cursorPending());
    EXPECT_EQ(screen.cursorRow(), 2);
}

TEST(UnicodeCells, AWideCharacterInTheLastColumnGoesOnToTheNextRow) {
    Screen screen;
    screen.locate(4, 80);
    screen.printUnicode(U"\u4E2D");
    // One column is too few for a wide character, so the last cell becomes an ordinary blank and
    // both halves move to the next row. Splitting the pair over two rows would leave two broken
    // halves.
    EXPECT_EQ(screen.at(3, 79).ch, U' ');
    EXPECT_EQ(screen.at(3, 79).part, CellPart::whole);
    EXPECT_EQ(screen.at(4, 0).part, CellPart::wideLeft);
    EXPECT_EQ(screen.at(4, 1).part, CellPart::wideRight);
    EXPECT_EQ(screen.cursorRow(), 5);
    EXPECT_EQ(screen.cursorCol(), 3);
}

// The wide character fills cells 10 and 11. With half 0 the x lands in cell 10 and 69 blanks
// follow; with half 1 it lands in 11 and 68 follow. Either way both cells end as whole ones, since
// a lone half could not be drawn.
TEST(UnicodeCells, OverwritingEitherHalfOfAWideCharacterBlanksTheOther) {
    for (int half : {0, 1}) {
        Screen screen;
        screen.locate(1, 11);
        screen.printUnicode(U"\u4E2D");
        screen.locate(1, 11 + half);
        screen.print("x");
        EXPECT_EQ(screen.rowText(0),
                  std::string(10 + half, ' ') + "x" + std::string(69 - half, ' '))
            << "half " << half;
        EXPECT_EQ(screen.at(0, 10).part, CellPart::whole);
        EXPECT_EQ(screen.at(0, 11).part, CellPart::whole);
    }
}

TEST(UnicodeCells, NoCharacterShiftsTheColumnsAfterIt) {
    // Whatever a row holds, the character written at a column is shown at that column.
    Screen screen;
    screen.locate(1, 1);
    // Takes 7 columns: 2 for the wide character, 1 each for the replaced U+200B and the glyph of
    // code 1, 2 for the emoji and 1 for the hyphen. With 12 blanks that makes the 19 before the
    // bar. A cell holds a single mark, so the two accents show as one.
    screen.printUnicode(U"\u4E2D\u0301\u0301\u200B\x01\U0001F600\u00AD");
    screen.locate(1, 20);
    screen.print("|");
    ui::HeadlessBackend term;
    term.present(screen);
    EXPECT_EQ(term.text(0, 0, 19), "\u4E2D\u0301\uFFFD\u263A\U0001F600-" + std::string(12, ' '));
    EXPECT_EQ(term.text(0, 19, 1), "|");
    // In code page bytes a wide character becomes one question mark for each of its cells, which
    // keeps the columns aligned here too. The literal is split because two question marks and a
    // hyphen in a row form a trigraph in older C++ standards.
    EXPECT_EQ(term.bytes(0).substr(0, 9),
              "???\x01?"
              "?-  ");
}

}  // namespace
