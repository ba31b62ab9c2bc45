/*
 * Feeds the parser the bytes a terminal sends and compares the events it hands out with fixed
 * expectations. One table of byte strings drives two tests: the first feeds each string whole, the
 * second one byte at a time, and both must end with the same events. Time stays at 0 in every
 * call, so no result here can come from a timeout. Two further tests go through the glyphs of
 * codes 1 to 31 and through a list of special keys given as bare scan codes.
 */
#include "ui/input/KeyParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ParserSupport.h"
#include "codepage/CodePage852.h"
#include "ui/input/Key.h"

namespace {

using ui::Event;
using ui::Key;
using ui::RefusedInput;

// The cast keeps only the low eight bits, so scan has to lie in 0 to 255; a larger number would
// silently name another key.
Key ext(int scan) {
    return Key::extended(static_cast<std::uint8_t>(scan));
}
Key ch(int c) {
    return Key::character(static_cast<std::uint8_t>(c));
}

// The bytes are a view of a string literal, which lives as long as the program, so a case can be
// copied or kept without owning its text.
struct Case {
    std::string_view bytes;
    std::vector<Event> expected;
};

// Complete input: every event is there at once, with no timeout.
const std::vector<Case>& keyCases() {
    // Built on the first call and shared by both tests. A literal is split where a hex digit
    // follows an escape: "\x1b" "a" is ESC and a, while "\x1ba" would read as one oversized
    // escape. The NUL case gives its length, because a view made from a plain literal ends at the
    // first zero byte and would be empty.
    static const std::vector<Case> cases = {
        // characters
        {"a", {ch('a')}},
        {"Z~ ", {ch('Z'), ch('~'), Key::space}},
        {"é", {ch(0x82)}},
        {"č", {ch(0x9F)}},
        {"ř", {ch(0xFD)}},
        {"☻", {RefusedInput{U'☻'}}},  // the PC glyph of 2 is never Ctrl+B
        {"♪◘♦", {RefusedInput{U'♪'}, RefusedInput{U'◘'}, RefusedInput{U'♦'}}},
        {"⌂", {ch(0x7F)}},  // 127 is a character of the code page, not the Delete key
        {"Původ", {ch('P'), ch(0x85), ch('v'), ch('o'), ch('d')}},
        {"€", {RefusedInput{U'€'}}},
        {"ñ", {RefusedInput{U'ñ'}}},
        {"\xFF", {RefusedInput{U'\uFFFD'}}},
        {"\x80", {RefusedInput{U'\uFFFD'}}},
        {"\xC3(", {RefusedInput{U'\uFFFD'}, ch('(')}},
        {"\xE2\x98x", {RefusedInput{U'\uFFFD'}, ch('x')}},
        // control keys
        {"\x04\x13\x18\x05", {ch(4), ch(19), ch(24), ch(5)}},
        {"\x01\x1A", {ch(1), ch(26)}},
        {"\t", {Key::tab}},
        {"\r", {Key::enter}},
        {"\n", {Key::enter}},
        {"\x7F", {Key::backspace}},
        {"\b", {Key::backspace}},
        {std::string_view("\0", 1), {ext(3)}},
        // Alt+letter
        {"\x1br", {Key::alt('R')}},
        {"\x1bR", {ext(19)}},
        {"\x1bo", {ext(24)}},
        {"\x1bq\x1bp\x1b"
         "a\x1bl\x1bz\x1bm",
         {ext(16), ext(25), ext(30), ext(38), ext(44), ext(50)}},
        {"\x1b"
         "1",
         {ext(120)}},
        {"\x1b\r", {ext(28)}},
        {"\x1b!", {Key::esc, ch('!')}},
        {"\x1b\x1bx", {Key::esc, Key::alt('X')}},
        // cursor keys
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {Key::up, Key::down, Key::right, Key::left}},
        {"\x1bOA\x1bOB\x1bOC\x1bOD", {Key::up, Key::down, Key::right, Key::left}},
        {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {Key::home, Key::home, Key::home, Key::home}},
        {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {Key::end, Key::end, Key::end, Key::end}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Key::ins, Key::del, Key::pgUp, Key::pgDn}},
        {"\x1b[1;5H\x1b[7^", {Key::ctrlHome, Key::ctrlHome}},
        {"\x1b[1;5F\x1b[8^", {Key::ctrlEnd, Key::ctrlEnd}},
        {"\x1b[5;5~\x1b[6;5~", {ext(132), ext(118)}},
        {"\x1b[1;5D\x1b[1;5C\x1bOd\x1bOc", {ext(115), ext(116), ext(115), ext(116)}},
        {"\x1b[1;2A\x1b[a", {Key::up, Key::up}},
        {"\x1b[1;3B\x1b\x1b[B\x1b\x1bOB", {Key::altDown, Key::altDown, Key::altDown}},
        {"\x1b[Z", {Key::shiftTab}},
        {"\x1bOM", {Key::enter}},
        // function keys
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {Key::f1, Key::f2, Key::f3, Key::f4}},
        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {Key::f1, Key::f2, Key::f3, Key::f4}},
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {Key::f1, Key::f2, Key::f3, Key::f4, Key::f5}},
        {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {Key::f5, Key::f6, Key::f7, Key::f8, Key::f9, Key::f10}},
        {"\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S",
         {Key::ctrlF1, Key::ctrlF2, Key::ctrlF3, Key::ctrlF4}},
        {"\x1b[15;5~\x1b[17;5~\x1b[21;5~", {Key::ctrlF5, Key::ctrlF6, Key::ctrlF10}},
        {"\x1b[13^\x1bO5R", {Key::ctrlF3, Key::ctrlF3}},
        {"\x1b[1;2P\x1b[21;2~", {ext(84), ext(93)}},
        {"\x1b[1;3P\x1b[21;3~\x1b\x1b[21~", {ext(104), ext(113), ext(113)}},
        // sequences that mean no key here are dropped, never typed
        {"\x1b[201~", {}},
        {"\x1b[?1;2c", {}},
        {"\x1b[12;40R", {}},
        {"\x1b[I\x1b[O", {}},
        {"\x1b[99~x", {ch('x')}},
        {"\x1bOz", {}},
        {"\x1b[1\x01", {ch(1)}},
        {"\x1b[\r", {ext(26), Key::enter}},
        {"\x1bO ", {ext(24), Key::space}},
        // a sequence longer than any key's is dropped through its final byte, wherever the
        // terminal's reads cut it
        {"\x1b[1111111111111111111111111111111111111111Ax", {ch('x')}},
        {"\x1b\x1b[1111111111111111111111111111111111111111B", {}},
        {"\x1bO;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\x03"
         "4",
         {ch(3), ch('4')}},
        {"\x1b[11111111111111111111            1", {ch('1')}},
        // keys one after another
        {"ab\x1b[Ac\x1b[3~", {ch('a'), ch('b'), Key::up, ch('c'), Key::del}},
    };
    return cases;
}

// Pasted or typed, a PC glyph of the codes 1 to 31 is refused like a character 852 cannot
// hold: ♪ would be Enter, ◘ Backspace, ♦ Right. The terminal's own control bytes stay keys.
TEST(KeyParser, TheGlyphsOfTheControlCodesAreRefused) {
    // Code 0 is left out, as it has no glyph to type; the NUL byte itself has its own row in the
    // table above.
    for (int code = 1; code < 32; ++code) {
        const char32_t glyph = ui::cp852::toUnicode(static_cast<std::uint8_t>(code));
        std::string typed;
        // The glyph is fed in its UTF-8 form, never as the control byte: for code 13 the parser
        // gets E2 99 AA, the three bytes of ♪, and not 0D, which is Enter.
        ui::cp852::appendUtf8(typed, glyph);
        ui::KeyParser parser;
        parser.feed(typed, 0);
        std::optional<Event> ev = parser.next(0);
        // Ends the test here when nothing came, since the checks below dereference the optional.
        ASSERT_TRUE(ev) << code;
        if (glyph == U'§') {
            EXPECT_EQ(*ev, Event{ch(0xF5)}) << code;  // § is 0xF5 of the code page too
        } else {
            // The refused event carries the Unicode character, not its code, so whoever receives
            // it can still tell what was typed.
            EXPECT_EQ(*ev, Event{RefusedInput{glyph}}) << code;
        }
        // A glyph of several bytes must yield one event; a continuation byte taken on its own
        // would show up here as a second one.
        EXPECT_FALSE(parser.next(0)) << code;
    }
}

// Whole strings, drained at the same moment they were fed. The empty deadline at the end shows
// that no byte is still held back, not even after the sequences that yield no event.
TEST(KeyParser, DecodesCompleteInput) {
    for (const Case& c : keyCases()) {
        SCOPED_TRACE(test::visible(c.bytes));
        ui::KeyParser parser;
        parser.feed(c.bytes, 0);
        EXPECT_EQ(test::drain(parser, 0), c.expected);
        EXPECT_EQ(parser.deadline(), std::nullopt);
    }
}

// Events are gathered over all the feeds, so a prefix that is reported too early makes the result
// longer than expected. For ESC O A the first two drains must be empty and the third gives
// Key::up; an Esc or an Alt+O on the way would fail the case.
TEST(KeyParser, DecodesInputFedByteByByte) {
    for (const Case& c : keyCases()) {
        SCOPED_TRACE(test::visible(c.bytes));
        ui::KeyParser parser;
        std::vector<Event> got;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            parser.feed(c.bytes.substr(i, 1), 0);
            for (const Event& ev : test::drain(parser, 0)) {
                got.push_back(ev);
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Expects the numbers themselves rather than the named constants, so a wrong scan code in a
// constant cannot hide by appearing on both sides of the comparison. ESC [21;5~ has to give 103,
// the same number KeyTest demands of Key::ctrlF10.
TEST(KeyParser, SpecialKeysFromTheFieldEditorTable) {
    struct Row {
        std::string_view bytes;
        int scan;
    };
    // Both ways of sending a key count here: most rows are cursor or function key sequences, the
    // last two are Alt+R and Alt+O as ESC and a letter.
    constexpr Row rows[] = {
        {"\x1b[C", 77},     {"\x1b[D", 75},     {"\x1b[3~", 83},    {"\x1b[H", 71},
        {"\x1b[F", 79},     {"\x1b[1;5H", 119}, {"\x1b[1;5F", 117}, {"\x1b[B", 80},
        {"\x1b[A", 72},     {"\x1b[6~", 81},    {"\x1b[5~", 73},    {"\x1b[21;5~", 103},
        {"\x1b[2~", 82},    {"\x1b[13;5~", 96}, {"\x1b[14;5~", 97}, {"\x1b[15;5~", 98},
        {"\x1b[17;5~", 99}, {"\x1br", 19},      {"\x1bo", 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(test::visible(row.bytes));
        ui::KeyParser parser;
        parser.feed(row.bytes, 0);
        // Comparing with a vector of one element also rules out stray events before or after the
        // key.
        EXPECT_EQ(test::drain(parser, 0), std::vector<Event>{ext(row.scan)});
    }
}

}  // namespace
