#include "ui/console/Console.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <variant>

#include "ui/console/HeadlessBackend.h"
#include "ui/console/Termination.h"
#include "ui/input/Key.h"

namespace {

using ui::Console;
using ui::HeadlessBackend;
using ui::Key;
using ui::MouseEvent;

TEST(Console, ReadKeyShowsTheScreenBeforeWaiting) {
    HeadlessBackend term;
    Console console(term);
    console.screen().print("Press any key");
    std::string seen;
    // The test never calls present itself, so the text in seen can only have reached the terminal
    // through readKey.
    term.then([&] { seen = term.text(0).substr(0, 13); }).key(Key::character('x'));
    EXPECT_EQ(console.readKey(), Key::character('x'));
    EXPECT_EQ(seen, "Press any key");
}

TEST(Console, ReadKeyPassesOverMouseResizeAndTime) {
    HeadlessBackend term;
    Console console(term);
    term.click(5, 5)
        .event(ui::ResizeEvent{30, 100})
        .advance(5000)
        .key(Key::extended(77))
        .key(Key::esc);
    EXPECT_EQ(console.readKey(), Key::right);
    // The scripted 5000 ms pass on the way to the first key, so the clock already stands there.
    EXPECT_EQ(term.nowMs(), 5000);
    EXPECT_EQ(console.readKey(), Key::esc);
    EXPECT_EQ(term.bells(), 0);
}

TEST(Console, ARefusedCharacterRingsTheBell) {
    HeadlessBackend term;
    Console console(term);
    term.event(ui::RefusedInput{U'€'}).type("a");
    EXPECT_EQ(console.readKey(), Key::character('a'));
    EXPECT_EQ(term.bells(), 1);
}

// A paste is no key: where only keys are read (a viewer, a notice screen) it beeps once and is
// passed over, its Enter and Esc too; a field editor reads it whole.
TEST(Console, APasteIsNoKey) {
    HeadlessBackend term;
    Console console(term);
    term.sends("\x1b[200~q\r\x1b\x1b[201~").key(Key::character('x'));
    EXPECT_EQ(console.readKey(), Key::character('x'));
    EXPECT_EQ(term.bells(), 1);
    term.sends("\x1b[200~q\x1b[201~");
    EXPECT_EQ(console.readKeyOrPaste(), (std::variant<Key, ui::Paste>(ui::Paste{"q"})));
    EXPECT_EQ(term.bells(), 1);
}

TEST(Console, ReadKeyWithNoScriptLeftFailsAtOnce) {
    HeadlessBackend term;
    Console console(term);
    // The click is passed over, and the empty script then throws instead of leaving the test
    // waiting.
    term.mouse(MouseEvent{MouseEvent::Kind::click, 1, 1, 1});
    EXPECT_THROW((void)console.readKey(), ui::ScriptExhausted);
}

TEST(Console, SoundsGoToTheTerminal) {
    HeadlessBackend term;
    Console console(term);
    console.bell();
    console.errorBeep();
    EXPECT_EQ(term.bells(), 1);
    EXPECT_EQ(term.errorBeeps(), 1);
}

TEST(Console, TallConsoles) {
    for (int rows : {43, 50}) {
        HeadlessBackend term;
        Console console(term, rows);
        console.screen().locate(rows, 1);
        console.screen().print("bottom");
        console.present();
        EXPECT_EQ(term.rows(), rows);
        EXPECT_EQ(term.text(rows - 1).substr(0, 6), "bottom");
    }
}

}  // namespace

namespace {

// In a child: a request to end is the program's state for good.
template <typename Body>
int InChild(Body body) {
    // The result of body becomes the child's exit status; _exit skips the atexit handlers
    // inherited from the test process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A request to end that came while the program was busy ends its next wait for the user, even
// with a key already waiting; the program then ends by that signal.
TEST(Console, ARequestToEndEndsTheNextWait) {
    const int status = InChild([] {
        HeadlessBackend term;
        Console console(term);
        term.key(Key::enter);
        ui::RequestTermination(SIGHUP);
        ui::RequestTermination(SIGTERM);  // the first request is the one acted on
        try {
            (void)console.readKey();
        } catch (const ui::Terminated& end) {
            // 40 means the first request ended the wait, 41 another signal, 42 that readKey
            // returned the key.
            return end.signal == SIGHUP ? 40 : 41;
        }
        return 42;
    });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 40);
    const int ended = InChild([] {
        ui::EndBySignal(SIGHUP);
        return 0;
    });
    // The child must die by the signal itself; reaching return 0 would make it a normal exit.
    EXPECT_TRUE(WIFSIGNALED(ended));
    EXPECT_EQ(WTERMSIG(ended), SIGHUP);
}

}  // namespace
