/*
 * Checks what the parser does with input that stops halfway: how long it waits, and what it makes
 * of the bytes when nothing follows. The tests pass their own times to feed, next and deadline, so
 * nothing sleeps and each limit can be tried to the exact millisecond.
 */
#include "ui/input/KeyParser.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "ParserSupport.h"
#include "ui/input/Key.h"

namespace {

using ui::Event;
using ui::Key;
using ui::KeyParser;

// Taken from the parser so the tests follow its value. They also use fixed gaps of up to 20 ms as
// being within the timeout, so it has to stay above 20.
constexpr std::int64_t kTimeout = KeyParser::escTimeoutMs;

// Both lists may be empty: ESC [1;5 is a sequence cut short and vanishes, while ESC [ alone could
// have been typed and becomes Alt+[.
struct Case {
    std::string_view bytes;
    std::vector<Event> atOnce;        // ready as soon as the bytes are fed
    std::vector<Event> afterTimeout;  // given up when nothing followed
};

TEST(KeyParserTimeout, UnfinishedInputIsTakenAsItStands) {
    const std::vector<Case> cases = {
        {"\x1b", {}, {Key::esc}},
        {"\x1b\x1b", {}, {Key::esc, Key::esc}},
        {"a\x1b", {Key::character('a')}, {Key::esc}},
        {"\x1b[", {}, {Key::alt('[')}},
        {"\x1bO", {}, {Key::alt('O')}},
        {"\x1b\x1b[", {}, {Key::esc, Key::alt('[')}},
        {"\x1b[1;5", {}, {}},
        {"\x1b[<0;10", {}, {}},
        {"\x1b[M!", {}, {}},
        {"\xC3", {}, {ui::RefusedInput{U'\uFFFD'}}},
        {"\xE2\x98", {}, {ui::RefusedInput{U'\uFFFD'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::visible(c.bytes));
        KeyParser parser;
        parser.feed(c.bytes, 1000);
        EXPECT_EQ(test::drain(parser, 1000), c.atOnce);
        // Draining the finished events leaves the deadline alone: after the a of "a ESC" is taken,
        // the ESC still waits from 1000.
        EXPECT_EQ(parser.deadline(), 1000 + kTimeout);
        // The limit is inclusive: one millisecond earlier nothing is given up, at the deadline
        // itself everything is.
        EXPECT_EQ(test::drain(parser, 1000 + kTimeout - 1), std::vector<Event>{});
        EXPECT_EQ(test::drain(parser, 1000 + kTimeout), c.afterTimeout);
        EXPECT_EQ(parser.deadline(), std::nullopt);
    }
}

TEST(KeyParserTimeout, NoDeadlineWithoutPendingBytes) {
    KeyParser parser;
    EXPECT_EQ(parser.deadline(), std::nullopt);
    parser.feed("\x1b[A", 0);
    // An event that is ready but not yet fetched sets no deadline; only unfinished bytes do.
    EXPECT_EQ(parser.deadline(), std::nullopt);
    EXPECT_EQ(parser.next(0), Event{Key::up});
}

TEST(KeyParserTimeout, SequenceSplitWithinTheTimeoutIsOneKey) {
    KeyParser parser;
    parser.feed("\x1b", 0);
    parser.feed("[1;", 10);
    EXPECT_EQ(parser.deadline(), kTimeout);  // counted from the ESC
    parser.feed("5H", 20);
    EXPECT_EQ(test::drain(parser, 20), std::vector<Event>{Key::ctrlHome});
}

TEST(KeyParserTimeout, DeadlineCountsFromTheFirstPendingByte) {
    KeyParser parser;
    parser.feed("\x1b", 100);
    parser.feed("\x1b", 120);
    EXPECT_EQ(parser.deadline(), 100 + kTimeout);
    // The outer parentheses keep the comma between the two events from splitting the macro's
    // arguments.
    EXPECT_EQ(test::drain(parser, 100 + kTimeout), (std::vector<Event>{Key::esc, Key::esc}));
}

TEST(KeyParserTimeout, BytesAfterTheDeadlineStartAfresh) {
    KeyParser parser;
    parser.feed("\x1b", 0);
    // The second feed comes exactly at the deadline, with no call to next between them, so feed
    // has to settle the old bytes by itself. Joined, the two would be Alt+R.
    parser.feed("r", kTimeout);  // the ESC was given up before the r came
    EXPECT_EQ(test::drain(parser, kTimeout), (std::vector<Event>{Key::esc, Key::character('r')}));
}

// The rest of an overlong sequence is dropped while it keeps coming; what is typed after a
// pause is typed.
TEST(KeyParserTimeout, AnOverlongSequenceEndsWhenItsBytesStopComing) {
    KeyParser parser;
    parser.feed("\x1b[11111111111111111111111111111111", 0);
    parser.feed("11", 20);
    parser.feed("11", 40);
    EXPECT_EQ(test::drain(parser, 40), std::vector<Event>{});
    // Dropped bytes leave nothing to report, so the caller has no reason to wake up for them.
    EXPECT_EQ(parser.deadline(), std::nullopt);
    // The pause is measured from the last dropped bytes, fed at 40. Any earlier, 12A would still
    // belong to the sequence and vanish, with A as its final byte.
    parser.feed("12A", 40 + kTimeout);
    EXPECT_EQ(test::drain(parser, 40 + kTimeout),
              (std::vector<Event>{Key::character('1'), Key::character('2'), Key::character('A')}));
}

TEST(KeyParserTimeout, LeftoverAfterAKeyWaitsFromItsOwnArrival) {
    KeyParser parser;
    parser.feed("\x1b[", 0);
    parser.feed("A\x1b", 20);
    EXPECT_EQ(parser.next(20), Event{Key::up});
    // The ESC came at 20 in the same read that finished the arrow key; the start of that key's
    // sequence at 0 no longer counts.
    EXPECT_EQ(parser.deadline(), 20 + kTimeout);
    EXPECT_EQ(parser.next(20 + kTimeout), Event{Key::esc});
}

}  // namespace
