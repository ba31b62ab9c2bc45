/*
 * Feeds mouse reports in the SGR and X10 forms to a KeyParser and checks the events that come out.
 * The reports count cells from 1 and name the column first, while the events count from 0 and name
 * the row first. The parser also makes clicks and double clicks out of presses and releases, so it
 * carries state from one report to the next, and several tests depend on the times passed to feed.
 */
#include "ui/input/KeyParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ParserSupport.h"
#include "ui/input/Key.h"

namespace {

using ui::Event;
using ui::KeyParser;
using ui::MouseEvent;
using Kind = MouseEvent::Kind;

// SGR reports: 1-based column and row.
std::string sgr(int button, int col, int row, bool press) {
    // sgr(0, 11, 4, true) gives ESC [ < 0 ; 11 ; 4 M. The case of the last letter alone tells a
    // press from a release.
    return "\x1b[<" + std::to_string(button) + ';' + std::to_string(col) + ';' +
           std::to_string(row) + (press ? 'M' : 'm');
}

// X10 reports: each value offset by 32, button 3 meaning a release.
std::string x10(int button, int col, int row) {
    // x10(0, 11, 4) ends in the bytes 32, 43 and 36. Each value has a single byte, so nothing
    // above 223 can be expressed.
    return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
           static_cast<char>(32 + row);
}

// Button 1 is the left one, sent as 0 in a report, and wheel events carry button 0.
MouseEvent ev(Kind kind, int row, int col, int button = 1) {
    return MouseEvent{kind, row, col, button};
}

TEST(Mouse, DecodesReports) {
    struct Case {
        // Owns its text, unlike a view, because the reports are put together at run time.
        std::string bytes;
        std::vector<Event> expected;
    };
    // A click follows a release only if the left button was pressed in the same cell: a release
    // one column further gives none, nor does the right button. An X10 release doesn't say which
    // button it was, yet the event after a left press has button 1. The report with column and row
    // 0 lies outside the 1-based range and yields nothing.
    const std::vector<Case> cases = {
        {sgr(0, 11, 4, true), {ev(Kind::press, 3, 10)}},
        {sgr(1, 1, 1, true), {ev(Kind::press, 0, 0, 2)}},
        {sgr(2, 80, 25, true), {ev(Kind::press, 24, 79, 3)}},
        {sgr(64, 3, 2, true), {ev(Kind::wheelUp, 1, 2, 0)}},
        {sgr(65, 3, 2, true), {ev(Kind::wheelDown, 1, 2, 0)}},
        {sgr(32, 3, 2, true), {}},                       // motion with the left button down
        {sgr(35, 3, 2, true), {}},                       // motion with no button
        {sgr(16, 5, 5, true), {ev(Kind::press, 4, 4)}},  // Ctrl is not a button
        {"\x1b[<0;0;0M", {}},
        {x10(0, 11, 4), {ev(Kind::press, 3, 10)}},
        {x10(2, 1, 1), {ev(Kind::press, 0, 0, 3)}},
        {x10(64, 7, 7), {ev(Kind::wheelUp, 6, 6, 0)}},
        {x10(35, 7, 7), {}},
        {sgr(0, 11, 4, true) + sgr(0, 11, 4, false),
         {ev(Kind::press, 3, 10), ev(Kind::release, 3, 10), ev(Kind::click, 3, 10)}},
        {x10(0, 11, 4) + x10(3, 11, 4),
         {ev(Kind::press, 3, 10), ev(Kind::release, 3, 10), ev(Kind::click, 3, 10)}},
        {sgr(0, 11, 4, true) + sgr(0, 12, 4, false),
         {ev(Kind::press, 3, 10), ev(Kind::release, 3, 11)}},
        {sgr(2, 5, 5, true) + sgr(2, 5, 5, false),
         {ev(Kind::press, 4, 4, 3), ev(Kind::release, 4, 4, 3)}},
        {sgr(0, 5, 5, false), {ev(Kind::release, 4, 4)}},  // a release without its press
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::visible(c.bytes));
        KeyParser whole;
        whole.feed(c.bytes, 0);
        EXPECT_EQ(test::drain(whole, 0), c.expected);

        // Needs a parser of its own. The first one remembers its click at time 0, so the same
        // press and release fed to it again would end in a double click.
        KeyParser split;
        std::vector<Event> got;
        for (const char b : c.bytes) {
            split.feed(std::string_view(&b, 1), 0);
            for (const Event& e : test::drain(split, 0)) {
                got.push_back(e);
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

// The clicks that a left press and release in one cell at each moment make.
std::vector<Kind> clicksAt(const std::vector<std::pair<std::int64_t, int>>& clicks) {
    // One parser serves the whole list, since a double click depends on the click before it.
    KeyParser parser;
    std::vector<Kind> out;
    for (const auto& [ms, col] : clicks) {
        parser.feed(sgr(0, col, 1, true), ms);
        parser.feed(sgr(0, col, 1, false), ms);
        for (const Event& e : test::drain(parser, ms)) {
            // std::get throws if the event is not a mouse event, so a stray key would fail the
            // test.
            const Kind kind = std::get<MouseEvent>(e).kind;
            if (kind == Kind::click || kind == Kind::doubleClick) {
                out.push_back(kind);
            }
        }
    }
    return out;
}

TEST(Mouse, SecondClickInTheSameCellSoonIsADoubleClick) {
    EXPECT_EQ(clicksAt({{0, 5}, {300, 5}}), (std::vector<Kind>{Kind::click, Kind::doubleClick}));
    // 500 ms still counts as soon; the next test shows that 501 ms does not.
    EXPECT_EQ(clicksAt({{0, 5}, {500, 5}}), (std::vector<Kind>{Kind::click, Kind::doubleClick}));
}

TEST(Mouse, SlowOrMovedClicksStaySingle) {
    EXPECT_EQ(clicksAt({{0, 5}, {501, 5}}), (std::vector<Kind>{Kind::click, Kind::click}));
    EXPECT_EQ(clicksAt({{0, 5}, {100, 6}}), (std::vector<Kind>{Kind::click, Kind::click}));
}

// The third click comes only 100 ms after the double click but is single, because a double click
// uses up both of its clicks. Otherwise a quick series would give click, double, double, double.
TEST(Mouse, ClickAfterADoubleClickStartsAfresh) {
    EXPECT_EQ(clicksAt({{0, 5}, {100, 5}, {200, 5}, {300, 5}}),
              (std::vector<Kind>{Kind::click, Kind::doubleClick, Kind::click, Kind::doubleClick}));
}

TEST(Mouse, DoubleClickReplacesTheSecondClick) {
    KeyParser parser;
    parser.feed(sgr(0, 3, 2, true) + sgr(0, 3, 2, false), 0);
    (void)test::drain(parser, 0);
    parser.feed(sgr(0, 3, 2, true) + sgr(0, 3, 2, false), 200);
    // Press and release are still reported; only the final click changes its kind.
    EXPECT_EQ(test::drain(parser, 200),
              (std::vector<Event>{ev(Kind::press, 1, 2), ev(Kind::release, 1, 2),
                                  ev(Kind::doubleClick, 1, 2)}));
}

// Reports and key sequences go through one queue, so a caller sees them in the order typed.
TEST(Mouse, KeysAndMouseKeepTheirOrder) {
    KeyParser parser;
    parser.feed("a" + sgr(0, 1, 1, true) + "\x1b[B", 0);
    EXPECT_EQ(test::drain(parser, 0),
              (std::vector<Event>{ui::Key::character('a'), ev(Kind::press, 0, 0), ui::Key::down}));
}

}  // namespace
