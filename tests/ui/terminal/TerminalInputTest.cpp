/*
 * Drives waits on a terminal descriptor through pipes and checks the one result that comes back
 * from each. The fixture opens both pipes before a test and closes what is still open after it,
 * while the test writes to their far ends as the terminal or the resize signal would. It all runs
 * on one thread, so bytes must be written before an endless wait, or the test would hang.
 */
#include "ui/terminal/TerminalInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

namespace ui::term {
namespace {

using Wake = TerminalInput::Wake;

TEST(PollTimeout, TheEarlierOfTheCallersEndAndTheParsersDeadline) {
    struct Case {
        std::int64_t now;
        std::optional<std::int64_t> end, deadline;
        int expected;
    };
    // With an end at 350 and a deadline at 125, the earlier one wins: 125 - 100 = 25. A moment
    // already past gives 0 and not 90 - 100 = -10, because poll() takes a negative timeout as
    // endless; -1 is left for having neither.
    const Case cases[] = {
        {100, std::nullopt, std::nullopt, -1},
        {100, 350, std::nullopt, 250},
        {100, std::nullopt, 125, 25},
        {100, 350, 125, 25},
        {100, 110, 125, 10},
        {100, 90, std::nullopt, 0},
        {100, std::nullopt, 99, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pollTimeoutMs(c.now, c.end, c.deadline), c.expected)
            << "now " << c.now << ", end " << c.end.value_or(-1) << ", deadline "
            << c.deadline.value_or(-1);
    }
}

// A pipe stands in for the terminal, another for the resize signal.
class TerminalInputTest : public ::testing::Test {
protected:
    // -1 marks an end that is not open, so TearDown, which gtest runs even after a failed SetUp,
    // closes just what was opened.
    int terminal[2] = {-1, -1};
    int wake[2] = {-1, -1};

    void SetUp() override {
        ASSERT_EQ(::pipe2(terminal, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(wake, O_CLOEXEC | O_NONBLOCK), 0);
    }
    void TearDown() override {
        for (int fd : {terminal[0], terminal[1], wake[0], wake[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    void send(int fd, std::string_view bytes) {
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeTerminal() {
        ::close(terminal[1]);
        // Without this TearDown would close the same number twice, and by then it could belong to
        // another descriptor.
        terminal[1] = -1;
    }
};

TEST_F(TerminalInputTest, KeysThatWaitComeInOrder) {
    TerminalInput input(terminal[0], wake[0]);
    // Six bytes make three events: a letter, the three-byte sequence of the up arrow, and a
    // two-byte UTF-8 é, which is expected as its code page 852 byte, 0x82.
    send(terminal[1], "a\x1b[A\xC3\xA9");
    const Event expected[] = {Key::character('a'), Key::up, Key::character(0x82)};
    for (const Event& ev : expected) {
        const TerminalInput::Result result = input.wait(-1);
        ASSERT_EQ(result.wake, Wake::event);
        EXPECT_EQ(result.event, std::optional<Event>(ev));
    }
    EXPECT_EQ(input.wait(0).wake, Wake::timeout);
}

TEST_F(TerminalInputTest, NothingWaitingTimesOutAtOnce) {
    TerminalInput input(terminal[0], wake[0]);
    const TerminalInput::Result result = input.wait(0);
    EXPECT_EQ(result.wake, Wake::timeout);
    EXPECT_FALSE(result.event.has_value());
}

// Letting pending events run (a search polling for Esc, say) waits no time, but still reads
// what the terminal holds.
TEST_F(TerminalInputTest, AWaitOfNoTimeSeesWhatWasTypedMeanwhile) {
    TerminalInput input(terminal[0], wake[0]);
    send(terminal[1], "a");
    const TerminalInput::Result result = input.wait(0);
    ASSERT_EQ(result.wake, Wake::event);
    EXPECT_EQ(result.event, std::optional<Event>(Key::character('a')));
    EXPECT_EQ(input.wait(0).wake, Wake::timeout);
}

TEST_F(TerminalInputTest, AWakeUpIsAResizeAndIsTakenOnce) {
    TerminalInput input(terminal[0], wake[0]);
    // Two bytes, as two resizes in a row would leave, must fold into one result, so the second
    // wait finds nothing.
    send(wake[1], "ww");
    EXPECT_EQ(input.wait(-1).wake, Wake::resized);
    EXPECT_EQ(input.wait(0).wake, Wake::timeout);
}

TEST_F(TerminalInputTest, LoneEscComesBackWithoutAnotherByte) {
    TerminalInput input(terminal[0], wake[0]);
    // This byte could also begin a sequence such as the up arrow's. The caller sets no end here,
    // so the wait has to end by the parser's own deadline.
    send(terminal[1], "\x1b");
    const TerminalInput::Result result = input.wait(-1);
    ASSERT_EQ(result.wake, Wake::event);
    EXPECT_EQ(result.event, std::optional<Event>(Key::esc));
}

// A paste whose end the terminal already holds is not cut short because the program was busy
// for longer than a paste may pause: what the terminal holds is read first.
TEST_F(TerminalInputTest, APasteReadLateIsStillOnePaste) {
    TerminalInput input(terminal[0], wake[0]);
    send(terminal[1], "\x1b[200~ab");
    EXPECT_EQ(input.wait(0).wake, Wake::timeout);  // the start is read: the paste is under way
    send(terminal[1], "c\r\x1b[201~x");
    // The pause outlasts the paste timeout. If the deadline were looked at before the waiting
    // bytes, the paste would end without its "c".
    std::this_thread::sleep_for(std::chrono::milliseconds(KeyParser::pasteTimeoutMs + 50));
    EXPECT_EQ(input.wait(0).event, std::optional<Event>(Paste{"abc", true}));
    EXPECT_EQ(input.wait(0).event, std::optional<Event>(Key::character('x')));
}

TEST_F(TerminalInputTest, GoneTerminalIsClosedAfterItsLastKeys) {
    TerminalInput input(terminal[0], -1);
    send(terminal[1], "q");
    // Closing the sole write end puts the end of file behind the "q", which can still be read.
    closeTerminal();
    EXPECT_EQ(input.wait(-1).event, std::optional<Event>(Key::character('q')));
    EXPECT_EQ(input.wait(-1).wake, Wake::closed);
}

}  // namespace
}  // namespace ui::term
