/*
 * Scripts input, time and checks into a HeadlessBackend, then plays the program's part by calling
 * waitEvent and comparing what comes back. The argument picks the kind of wait: 0 polls without
 * moving the clock, a positive number waits at most that many scripted milliseconds, and -1 waits
 * until an event comes. Output goes the other way, from a Screen through present to the accessors
 * that read the shown cells.
 */
#include "ui/console/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/input/Key.h"
#include "ui/screen/Screen.h"

namespace {

using ui::Event;
using ui::HeadlessBackend;
using ui::Key;
using ui::MouseEvent;
using K = MouseEvent::Kind;

// Polls until nothing is ready. A poll moves no time, so this would stop at the first advance in a
// script and suits only scripts without one.
std::vector<Event> drain(HeadlessBackend& term) {
    std::vector<Event> events;
    while (std::optional<Event> ev = term.waitEvent(0)) {
        events.push_back(*ev);
    }
    return events;
}

TEST(HeadlessBackend, TakesTheScriptInOrder) {
    HeadlessBackend term;
    // Five keys and one click give eight events, as a click is handed over as press, release and
    // click.
    term.key(Key::f10).type("a\x82").keys({Key::down, Key::enter}).click(3, 4);
    std::vector<Event> expected = {Key::f10,
                                   Key::character('a'),
                                   Key::character(0x82),
                                   Key::down,
                                   Key::enter,
                                   MouseEvent{K::press, 3, 4, 1},
                                   MouseEvent{K::release, 3, 4, 1},
                                   MouseEvent{K::click, 3, 4, 1}};
    EXPECT_EQ(drain(term), expected);
    EXPECT_TRUE(term.scriptDone());
}

TEST(HeadlessBackend, ADoubleClickFollowsAClick) {
    HeadlessBackend term;
    term.doubleClick(1, 2);
    std::vector<Event> expected = {
        MouseEvent{K::press, 1, 2, 1},   MouseEvent{K::release, 1, 2, 1},
        MouseEvent{K::click, 1, 2, 1},   MouseEvent{K::press, 1, 2, 1},
        MouseEvent{K::release, 1, 2, 1}, MouseEvent{K::doubleClick, 1, 2, 1}};
    EXPECT_EQ(drain(term), expected);
}

TEST(HeadlessBackend, ABlockingWaitLetsScriptedTimePass) {
    HeadlessBackend term;
    term.advance(300).advance(200).key(Key::esc);
    EXPECT_EQ(term.waitEvent(-1), Event(Key::esc));
    EXPECT_EQ(term.nowMs(), 500);
}

TEST(HeadlessBackend, ATimeoutEndsAWaitAndKeepsTheRestOfTheTime) {
    HeadlessBackend term;
    term.advance(100).key(Key::enter);
    // Of the 100 ms, 30 pass here and 70 remain; the next wait takes 50 and leaves 20.
    EXPECT_EQ(term.waitEvent(30), std::nullopt);
    EXPECT_EQ(term.nowMs(), 30);
    EXPECT_EQ(term.waitEvent(50), std::nullopt);
    EXPECT_EQ(term.nowMs(), 80);
    EXPECT_EQ(term.waitEvent(50), std::nullopt);  // the last 20 ms pass
    EXPECT_EQ(term.nowMs(), 100);
    // The previous wait ended with the scripted time, so Enter comes only now, without moving the
    // clock.
    EXPECT_EQ(term.waitEvent(50), Event(Key::enter));
    EXPECT_EQ(term.nowMs(), 100);
}

TEST(HeadlessBackend, APollLetsNoTimePass) {
    HeadlessBackend term;
    term.advance(100).key(Key::enter);
    EXPECT_EQ(term.waitEvent(0), std::nullopt);
    EXPECT_EQ(term.nowMs(), 0);
    EXPECT_FALSE(term.scriptDone());
}

TEST(HeadlessBackend, APollOnAnEmptyScriptFindsNothing) {
    HeadlessBackend term;
    EXPECT_EQ(term.waitEvent(0), std::nullopt);
    EXPECT_EQ(term.waitEvent(0), std::nullopt);
}

TEST(HeadlessBackend, WaitingOnAnEmptyScriptThrows) {
    HeadlessBackend term;
    EXPECT_THROW((void)term.waitEvent(-1), ui::ScriptExhausted);
    // Without a script no time passes either, so a timed wait could never end.
    EXPECT_THROW((void)term.waitEvent(1000), ui::ScriptExhausted);
    // An exhausted script is no final state: it can be extended after the throw, and waiting goes
    // on.
    term.key(Key::tab);
    EXPECT_EQ(term.waitEvent(-1), Event(Key::tab));
    EXPECT_THROW((void)term.waitEvent(-1), ui::ScriptExhausted);
}

TEST(HeadlessBackend, ChecksRunWhenTheProgramNextWaits) {
    HeadlessBackend term;
    std::vector<std::string> log;
    term.then([&] { log.push_back("first"); })
        .key(Key::enter)
        .then([&] { log.push_back("second"); })
        .then([&] { log.push_back("third"); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(term.waitEvent(-1), Event(Key::enter));
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    // A poll runs the checks that are due even when it has no event to return.
    EXPECT_EQ(term.waitEvent(0), std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(HeadlessBackend, AFailingCheckEndsTheWait) {
    HeadlessBackend term;
    term.then([] { throw std::runtime_error("seen"); }).key(Key::enter);
    EXPECT_THROW((void)term.waitEvent(-1), std::runtime_error);
    // The check that threw has left the script; otherwise this wait would throw again and never
    // reach Enter.
    EXPECT_EQ(term.waitEvent(-1), Event(Key::enter));
}

TEST(HeadlessBackend, ShowsWhatWasPresented) {
    HeadlessBackend term;
    ui::Screen screen;
    screen.color(14, 1);
    // locate and the cursor count from 1, the row and cell accessors from 0, so row 2 is text(1).
    // Five characters from column 1 leave the cursor in column 6.
    screen.locate(2, 1);
    screen.print("\xDA\xC4\xBF \x82");  // ┌─┐ é in code page 852
    screen.showCursor(true);
    term.present(screen);
    EXPECT_EQ(term.presents(), 1);
    // The text is UTF-8: three box characters of 3 bytes, a space and a 2-byte é make 12 bytes,
    // against 5 in the code page.
    EXPECT_EQ(term.text(1).substr(0, 12), "┌─┐ é");
    EXPECT_EQ(term.bytes(1).substr(0, 5), "\xDA\xC4\xBF \x82");
    // One hex digit stands for each cell: color 14 is E for the five printed cells, and the sixth
    // still has its initial 7.
    EXPECT_EQ(term.fg(1).substr(0, 6), "EEEEE7");
    EXPECT_EQ(term.bg(1).substr(0, 6), "111110");
    EXPECT_EQ(term.cell(1, 4), (ui::Cell{U'\u00E9', 14, 1}));
    EXPECT_EQ(term.cursorRow(), 2);
    EXPECT_EQ(term.cursorCol(), 6);
    EXPECT_TRUE(term.cursorVisible());
    EXPECT_EQ(term.text(0), std::string(80, ' '));
    EXPECT_NE(term.dump().find(" 1|┌─┐ é"), std::string::npos);
}

TEST(HeadlessBackend, ShowsNothingUntilPresented) {
    HeadlessBackend term;
    ui::Screen screen;
    screen.print("hidden");
    EXPECT_EQ(term.bytes(0), std::string(80, ' '));
    EXPECT_EQ(term.presents(), 0);
}

TEST(HeadlessBackend, CountsBellsAndBeepsWithoutWaiting) {
    HeadlessBackend term;
    term.bell();
    term.errorBeep();
    term.errorBeep();
    EXPECT_EQ(term.bells(), 1);
    EXPECT_EQ(term.errorBeeps(), 2);
    EXPECT_EQ(term.nowMs(), 0);
}

TEST(HeadlessBackend, TheWallClockFollowsScriptedTime) {
    HeadlessBackend term;
    std::tm start = term.localTime();
    // A new backend starts at a fixed time; tm_year counts from 1900 and tm_mon from 0.
    EXPECT_EQ(start.tm_year, 97);
    EXPECT_EQ(start.tm_mon, 2);
    EXPECT_EQ(start.tm_mday, 7);
    EXPECT_EQ(start.tm_hour, 14);
    EXPECT_EQ(start.tm_min, 5);
    EXPECT_EQ(start.tm_sec, 9);

    std::tm late{};
    late.tm_year = 99;
    late.tm_mon = 11;
    late.tm_mday = 31;
    late.tm_hour = 23;
    late.tm_min = 59;
    late.tm_sec = 59;
    late.tm_isdst = -1;
    term.setLocalTime(late);
    // 1500 ms after 23:59:59 is half a second past midnight, so the seconds read 0 and the carry
    // runs through to the year, from 99 to 100.
    term.advance(1500).key(Key::enter);
    (void)term.waitEvent(-1);
    std::tm now = term.localTime();
    EXPECT_EQ(now.tm_year, 100);
    EXPECT_EQ(now.tm_mon, 0);
    EXPECT_EQ(now.tm_mday, 1);
    EXPECT_EQ(now.tm_hour, 0);
    EXPECT_EQ(now.tm_sec, 0);
}

}  // namespace
