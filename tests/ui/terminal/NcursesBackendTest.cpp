/*
 * Runs the real backend in a child process on a pseudo-terminal and checks the bytes it sends
 * there. Each child sets its environment, draws on a Screen and presents it, writing marks such as
 * <full> between the steps; the parent then cuts the recorded output at these marks and looks at
 * each piece. The child reports its own findings through its exit status, because a failed
 * expectation inside it would not reach the test. Some tests also look at the terminal modes left
 * behind once the child has ended.
 */
#include "ui/terminal/NcursesBackend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "tests/ui/terminal/PtyChild.h"
#include "ui/console/Console.h"
#include "ui/terminal/TerminalCheck.h"

namespace ui {
namespace {

using term::PtyChild;

constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
// The modes are switched off in the reverse order of switching on. The strings are searched for as
// a whole, so another order or anything sent in between fails the tests.
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// With this mode on, the terminal puts ESC [200~ and ESC [201~ around pasted text, which is how
// the key parser tells it from typing.
constexpr std::string_view pasteOn = "\x1b[?2004h";
constexpr std::string_view pasteOff = "\x1b[?2004l";

// Marks a point in the child's output stream.
void mark(int tty, std::string_view name) {
    // Written straight to the terminal, past any buffer of the backend. The marks are only in the
    // right place if present, bell and setTitle have sent all their bytes by the time they return.
    // A name has to be used once per child, since the first match is taken.
    const std::string text = "<" + std::string(name) + ">";
    [[maybe_unused]] const ssize_t n = ::write(tty, text.data(), text.size());
}

// What the child sent between two marks.
std::string between(const std::string& output, std::string_view from, std::string_view to) {
    // For "ab<x>cd<y>" the marks are found at 2 and 7, and the piece starts at 5 with length 7 - 2
    // - 3 = 2: "cd".
    const std::string open = "<" + std::string(from) + ">";
    const std::string close = "<" + std::string(to) + ">";
    const std::size_t start = output.find(open);
    const std::size_t end = output.find(close);
    // Marks in the wrong order are treated like missing ones, as the unsigned length below would
    // wrap around.
    if (start == std::string::npos || end == std::string::npos || end < start) {
        return "(marks missing)";
    }
    return output.substr(start + open.size(), end - start - open.size());
}

std::string after(const std::string& output, std::string_view from) {
    const std::string open = "<" + std::string(from) + ">";
    const std::size_t start = output.find(open);
    return start == std::string::npos ? "(mark missing)" : output.substr(start + open.size());
}

// Leaves row 1 empty and puts text in rows 2 and 3. The true passed to print ends the line, so the
// second text starts in the row below. These are the lines the tests expect to remain at the end
// of the output.
void drawExitScreen(Screen& screen) {
    screen.color(7, 0);
    screen.cls();
    screen.locate(2, 1);
    screen.print("MORAK -  closing", true);
    screen.print("(c) line", true);
}

// In a UTF-8 locale, whatever the one the suite runs in.
TEST(NcursesBackend, SendsOnlyWhatChangedAndLeavesTheClosingLines) {
    // The environment is set in the child and before the backend is built, so the backend starts
    // with this terminal type and locale while the suite's own environment stays as it was.
    const PtyChild::Outcome outcome = PtyChild::run([](int tty) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        NcursesBackend backend;
        Screen screen(25);
        screen.color(2, 1);
        // Fills every cell, the bottom right one included, so the first present has a whole screen
        // to send.
        for (int row = 1; row <= 25; ++row) {
            screen.locate(row, 1);
            screen.print(std::string(80, '\xB1'));
        }
        screen.color(11, 4);
        screen.locate(23, 33);
        screen.print(" Press any key ");
        backend.present(screen);
        mark(tty, "full");
        backend.present(screen);
        mark(tty, "unchanged");
        screen.locate(12, 40);
        screen.print("*");
        backend.present(screen);
        mark(tty, "one cell");
        drawExitScreen(screen);
        backend.finish(screen);
        return 0;
    });
    ASSERT_FALSE(outcome.signalled);
    EXPECT_EQ(outcome.status, 0);
    const std::string& out = outcome.output;
    // Everything up to the first mark: the setup of the terminal and the first full drawing.
    const std::string full = out.substr(0, out.find("<full>"));
    EXPECT_NE(full.find(mouseOn), std::string::npos);
    EXPECT_NE(full.find(pasteOn), std::string::npos);
    EXPECT_NE(full.find("\u2592\u2592\u2592"), std::string::npos);
    // Colours are numbered as on the PC: 11 is 8 + 3, bright cyan, which the terminal calls 96,
    // and background 4 is red, there 41.
    EXPECT_NE(full.find("\x1b[96m\x1b[41m Press any key "), std::string::npos);
    // Presenting the same screen again must send not a single byte, not even a cursor move.
    EXPECT_EQ(between(out, "full", "unchanged"), "");
    const std::string oneCell = between(out, "unchanged", "one cell");
    EXPECT_NE(oneCell.find('*'), std::string::npos);
    // Moving the cursor, setting the colour and writing one character fit easily in 64 bytes;
    // redrawing even that one row would take at least 80.
    EXPECT_LT(oneCell.size(), 64u) << oneCell;
    const std::string end = after(out, "one cell");
    EXPECT_NE(end.find(mouseOff), std::string::npos);
    EXPECT_NE(end.find(pasteOff), std::string::npos);
    // The closing lines have to be the very last output, so that whatever the shell prints next
    // begins on a fresh line below them.
    EXPECT_TRUE(end.ends_with("\r\nMORAK -  closing\r\n(c) line\r\n")) << end;
    // Input by lines and echo are on again, as a shell needs them.
    EXPECT_TRUE(outcome.modesAfter.c_lflag & ICANON);
    EXPECT_TRUE(outcome.modesAfter.c_lflag & ECHO);
}

// Bells rung while the first still sounds (refused keys one after another) ring once; one
// rung after it rings again.
TEST(NcursesBackend, BellsRungTogetherRingOnce) {
    const PtyChild::Outcome outcome = PtyChild::run([](int tty) {
        ::setenv("TERM", "xterm-256color", 1);
        NcursesBackend backend;
        Screen screen(25);
        backend.present(screen);
        mark(tty, "shown");
        for (int i = 0; i < 50; ++i) {
            backend.bell();
        }
        mark(tty, "together");
        // sleep_for waits at least the given time, so the first bell is surely over when the next
        // one is rung.
        std::this_thread::sleep_for(std::chrono::milliseconds(NcursesBackend::bellMs));
        backend.bell();
        mark(tty, "later");
        backend.finish(screen);
        return 0;
    });
    EXPECT_EQ(outcome.status, 0);
    // The exact comparison shows both that 49 bells were swallowed and that nothing else was sent
    // with the one that rang.
    EXPECT_EQ(between(outcome.output, "shown", "together"), "\a");
    EXPECT_EQ(between(outcome.output, "together", "later"), "\a");
}

// Where the terminal can shape its cursor and has a title: overwrite's cursor an underline and
// insert's a block, each sent once; the terminal's own title kept on its stack before the first
// of ours, which carries no control character; both given back at the end.
TEST(NcursesBackend, ShapesTheCursorNamesTheScreenAndGivesBothBack) {
    const PtyChild::Outcome outcome = PtyChild::run([](int tty) {
        ::setenv("TERM", "xterm-256color", 1);
        NcursesBackend backend;
        Screen screen(25);
        backend.present(screen);
        mark(tty, "hidden");
        screen.showCursor(true);
        // The shape is given as first and last scan line of the character cell: 6 to 7 is a thin
        // strip at the bottom, shown as an underline, and 4 to 7 below is the lower half, shown as
        // a block.
        screen.setCursorShape(6, 7);
        backend.present(screen);
        mark(tty, "overwrite");
        // Only the position changes here, so the cursor moves but its shape is not sent a second
        // time.
        screen.locate(5, 5);
        backend.present(screen);
        mark(tty, "moved");
        screen.setCursorShape(4, 7);
        backend.present(screen);
        mark(tty, "insert");
        // An ESC or BEL inside a title would end the title sequence early and let the rest act as
        // commands. Both are dropped, and what remains is "]2;GAMES" as ordinary text.
        backend.setTitle("MORAK - \x1b]2;GAMES\x07");
        mark(tty, "titled");
        // This is what the title before it became without its control characters, so the terminal
        // already shows it and nothing is sent.
        backend.setTitle("MORAK - ]2;GAMES");
        mark(tty, "same title");
        backend.setTitle("MORAK - Setup");
        mark(tty, "retitled");
        drawExitScreen(screen);
        backend.finish(screen);
        return 0;
    });
    ASSERT_EQ(outcome.status, 0);
    const std::string& out = outcome.output;
    // While the cursor is hidden its shape does not matter, and none is sent.
    EXPECT_EQ(out.substr(0, out.find("<hidden>")).find(" q"), std::string::npos);
    EXPECT_NE(between(out, "hidden", "overwrite").find("\x1b[3 q"), std::string::npos)
        << between(out, "hidden", "overwrite");
    EXPECT_EQ(between(out, "overwrite", "moved").find(" q"), std::string::npos);
    EXPECT_NE(between(out, "moved", "insert").find("\x1b[1 q"), std::string::npos);
    // ESC [22;0t puts the terminal's title on its stack. It comes once, before the first title; a
    // second one at the later change would leave the stack one deeper than the single ESC [23;0t
    // at the end takes off.
    EXPECT_EQ(between(out, "insert", "titled"), "\x1b[22;0t\x1b]2;MORAK - ]2;GAMES\x07");
    EXPECT_EQ(between(out, "titled", "same title"), "");
    EXPECT_EQ(between(out, "same title", "retitled"), "\x1b]2;MORAK - Setup\x07");
    const std::string end = after(out, "retitled");
    const std::size_t ownShape = end.find("\x1b[0 q");
    const std::size_t ownTitle = end.find("\x1b[23;0t");
    EXPECT_NE(ownShape, std::string::npos) << end;
    EXPECT_NE(ownTitle, std::string::npos) << end;
    // The title goes back before the closing lines are written, which keeps those lines last in
    // the output.
    EXPECT_LT(ownTitle, end.find("MORAK -  closing"));
    EXPECT_TRUE(end.ends_with("\r\nMORAK -  closing\r\n(c) line\r\n")) << end;
}

// A crash gives them back too, as the terminal guard puts the terminal back.
TEST(NcursesBackend, ACrashGivesTheTitleAndTheCursorShapeBack) {
    const PtyChild::Outcome outcome = PtyChild::run([](int tty) {
        ::setenv("TERM", "xterm-256color", 1);
        NcursesBackend backend;
        Screen screen(25);
        screen.showCursor(true);
        backend.present(screen);
        backend.setTitle("MORAK");
        mark(tty, "set");
        // finish is never called, so whatever puts the terminal back has to run on the signal
        // itself.
        std::raise(SIGQUIT);
        return 0;
    });
    // The child must still die of the signal after the terminal is restored; returning 0 instead
    // would hide the crash from its parent.
    EXPECT_TRUE(outcome.signalled);
    const std::string end = after(outcome.output, "set");
    EXPECT_NE(end.find("\x1b[0 q"), std::string::npos) << end;
    EXPECT_NE(end.find("\x1b[23;0t"), std::string::npos) << end;
}

// A terminal that can do neither (the Linux console) is sent neither, and its stack is left.
TEST(NcursesBackend, ATerminalWithoutTitleOrCursorShapesGetsNeither) {
    const PtyChild::Outcome outcome = PtyChild::run([](int) {
        ::setenv("TERM", "linux", 1);
        NcursesBackend backend;
        Screen screen(25);
        screen.showCursor(true);
        screen.setCursorShape(4, 7);
        backend.present(screen);
        backend.setTitle("MORAK - GAMES");
        backend.finish(screen);
        return 0;
    });
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output.find(" q"), std::string::npos);
    EXPECT_EQ(outcome.output.find("\x1b]"), std::string::npos);
    // The bare text is searched for as well, since a title sent without a sequence the terminal
    // knows would land on the screen as characters.
    EXPECT_EQ(outcome.output.find("MORAK - GAMES"), std::string::npos);
    // The common ending of the sequences that save and restore the title: with no title set,
    // nothing may be taken off the stack either.
    EXPECT_EQ(outcome.output.find(";0t"), std::string::npos);
}

TEST(NcursesBackend, EightColourTerminalShowsBrightAsBold) {
    const PtyChild::Outcome outcome = PtyChild::run([](int) {
        ::setenv("TERM", "xterm", 1);
        NcursesBackend backend;
        Screen screen(25);
        // The same colours as in the first test, but for a terminal with eight: 11 becomes cyan,
        // 36, with bold for the extra 8, and red stays 41.
        screen.color(11, 4);
        screen.print("bright");
        backend.present(screen);
        return 0;
    });
    EXPECT_EQ(outcome.status, 0);
    const std::size_t text = outcome.output.find("bright");
    ASSERT_NE(text, std::string::npos);
    // Only what was sent before the word can affect how it looks, so later output is cut off.
    const std::string before = outcome.output.substr(0, text);
    // Bold may be sent alone or together with a reset in one sequence, and either form will do.
    const bool bold = before.find("\x1b[1m") != std::string::npos ||
                      before.find("\x1b[0;1m") != std::string::npos;
    EXPECT_TRUE(bold) << before;
    EXPECT_NE(before.find("\x1b[36m"), std::string::npos) << before;
    EXPECT_NE(before.find("\x1b[41m"), std::string::npos) << before;
}

TEST(NcursesBackend, ATooSmallTerminalAsksToBeEnlargedAndTheScreenComesBack) {
    const PtyChild::Outcome outcome = PtyChild::run([](int tty) {
        ::setenv("TERM", "xterm-256color", 1);
        // Rows come first, then columns; the two zeros are the size in pixels. It is set before
        // the backend is built, so the terminal is too small from the start.
        const winsize small{20, 70, 0, 0};
        ::ioctl(tty, TIOCSWINSZ, &small);
        NcursesBackend backend;
        Screen screen(25);
        screen.locate(3, 5);
        screen.print("hello");
        backend.present(screen);
        mark(tty, "small");
        const winsize full{25, 80, 0, 0};
        ::ioctl(tty, TIOCSWINSZ, &full);  // the terminal signals its own foreground: SIGWINCH
        const std::optional<Event> ev = backend.waitEvent(5000);
        // Running out of time and getting any other event both end in status 10, which the parent
        // sees as a failure.
        if (!ev || !(*ev == Event(ResizeEvent{25, 80}))) {
            return 10;
        }
        mark(tty, "resized");
        backend.finish(screen);
        return 0;
    });
    EXPECT_EQ(outcome.status, 0);
    const std::string small = outcome.output.substr(0, outcome.output.find("<small>"));
    EXPECT_NE(small.find("Please enlarge the terminal to 80 x 25 for MORAK."), std::string::npos);
    EXPECT_EQ(small.find("hello"), std::string::npos);
    const std::string resized = between(outcome.output, "small", "resized");
    // There is no present after the resize: waitEvent alone has to bring back the screen that was
    // presented while the terminal was too small.
    EXPECT_NE(resized.find("hello"), std::string::npos) << resized;
}

// 80 x 24, the usual size of a new terminal window: the request and, on a line of its own, the
// keys that leave; q ends the program through the exit screen, whose closing lines stay, with
// the terminal restored.
TEST(NcursesBackend, EscOrQLeavesATerminalTooSmallForTheScreen) {
    for (const char* typed : {"q", "\x1b"}) {
        const PtyChild::Outcome outcome = PtyChild::run([typed](int tty) {
            ::setenv("TERM", "xterm-256color", 1);
            const winsize usual{24, 80, 0, 0};
            ::ioctl(tty, TIOCSWINSZ, &usual);
            NcursesBackend backend;
            Screen screen(25);
            screen.print("main window");
            // Called from within waitEvent when the user asks to leave. It presents the exit
            // screen and throws, and the exception passes through waitEvent to the catch below.
            // The captured backend and screen live in the enclosing function, so they outlast the
            // callback.
            backend.setQuitWhileTooSmall([&] {
                drawExitScreen(screen);
                backend.present(screen);
                throw ProgramExit{0};
            });
            backend.present(screen);
            mark(tty, "small");
            // What the user types reaches the program as the terminal's input.
            for (const char* c = typed; *c != 0; ++c) {
                ::ioctl(tty, TIOCSTI, c);
            }
            try {
                // Waits 100 times 50 ms, about five seconds at most. A lone ESC is not recognised
                // at once, as it could be the start of a sequence, so a single short wait might
                // not be enough.
                for (int i = 0; i < 100; ++i) {
                    (void)backend.waitEvent(50);
                }
            } catch (const ProgramExit& exit) {
                screen.cls();  // what the screen holds by now is not what was shown
                // The screen handed over is empty by now, so the closing lines expected below can
                // only come from the last present, made in the callback.
                backend.finish(screen);
                return exit.status;
            }
            return 10;
        });
        EXPECT_EQ(outcome.status, 0) << typed;
        const std::string small = outcome.output.substr(0, outcome.output.find("<small>"));
        EXPECT_NE(small.find("Please enlarge the terminal to 80 x 25 for MORAK."),
                  std::string::npos)
            << small;
        EXPECT_NE(small.find("Esc or q quits"), std::string::npos) << small;
        // The closing lines must show although the terminal never became large enough for the
        // screen.
        EXPECT_TRUE(
            after(outcome.output, "small").ends_with("\r\nMORAK -  closing\r\n(c) line\r\n"))
            << after(outcome.output, "small");
        EXPECT_TRUE((outcome.modesAfter.c_lflag & ICANON) != 0) << typed;
        EXPECT_TRUE((outcome.modesAfter.c_lflag & ECHO) != 0) << typed;
    }
}

// A terminal whose locale is not UTF-8 gets only ASCII: lines and shades through its alternate
// character set, letters with accents as their plain letters, the closing lines too.
TEST(NcursesBackend, ALocaleThatIsNotUtf8GetsAsciiAndTheLineDrawingSet) {
    const PtyChild::Outcome outcome = PtyChild::run([](int tty) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C", 1);
        NcursesBackend backend;
        Screen screen(25);
        screen.locate(1, 1);
        screen.print("\xB1\xB1\xC4\xCD \x82\xFD\xA7 end");  // ▒▒─═ éřž
        backend.present(screen);
        mark(tty, "drawn");
        screen.cls();
        screen.locate(2, 1);
        screen.print("MORAK -  \x82\xFD\xA7 \xC4", true);
        backend.finish(screen);
        return 0;
    });
    ASSERT_EQ(outcome.status, 0);
    // The byte is unsigned because a plain char may be signed; bytes from 0x80 up would then be
    // negative and pass the check.
    for (unsigned char byte : outcome.output) {
        ASSERT_LT(byte, 0x80) << outcome.output;
    }
    const std::string drawn = outcome.output.substr(0, outcome.output.find("<drawn>"));
    // ▒▒─ from the set, ═ as a single line, for xterm has no double ones
    const std::size_t set = drawn.find("\x1b(0");
    ASSERT_NE(set, std::string::npos) << drawn;
    // The letters a and q draw a shade and a line only while the alternate set is on. Both
    // searches finding the same place means that the letters do not appear before the switch to
    // it.
    EXPECT_EQ(drawn.find("aaqq", set), drawn.find("aaqq")) << drawn;
    // The set is switched off right after the last symbol, or the text that follows would come out
    // as line drawing.
    EXPECT_NE(drawn.find("aaqq\x1b(B"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find(" erz end"), std::string::npos) << drawn;
    // The closing lines use no alternate set: the line character is a plain '-' here, where the
    // screen had a q.
    EXPECT_TRUE(after(outcome.output, "drawn").ends_with("\r\nMORAK -  erz -\r\n"))
        << after(outcome.output, "drawn");
}

// A Latin-2 locale (cs_CZ.ISO-8859-2, made for the test) gets its own characters where its set
// holds them: the entry view's labels "Název" and "Původ" with the bytes E1 and F9; a line and a
// shade, which it lacks, from the terminal's line-drawing set; the closing lines likewise.
TEST(NcursesBackend, ALatin2LocaleGetsItsOwnCharacters) {
    // The process id in the name keeps test runs at the same time from sharing, and deleting, one
    // directory.
    const std::filesystem::path locales =
        std::filesystem::temp_directory_path() / ("morak-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(locales);
    // The quotes keep a temporary path with spaces in one piece for the shell. The messages of
    // localedef are thrown away, as only its exit status is used.
    const std::string make = "localedef -i cs_CZ -f ISO-8859-2 '" +
                             (locales / "cs_CZ.ISO-8859-2").string() + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        // Removed here as well, because the skip leaves the test at once and the removal further
        // down is not reached.
        std::filesystem::remove_all(locales);
        GTEST_SKIP() << "localedef cannot make cs_CZ.ISO-8859-2 (the locales package)";
    }
    const PtyChild::Outcome outcome = PtyChild::run([&](int tty) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LOCPATH", locales.c_str(), 1);
        ::setenv("LC_ALL", "cs_CZ.ISO-8859-2", 1);
        NcursesBackend backend;
        Screen screen(25);
        screen.locate(1, 1);
        // The screen holds code page 852 bytes, and the backend has to turn them into Latin-2: A0
        // becomes E1 for á, 85 becomes F9 for ů and E7 becomes B9 for š.
        screen.print("N\xA0zev P\x85vod \xC4\xB1 \xE7");  // Název Původ ─▒ and š
        backend.present(screen);
        mark(tty, "drawn");
        screen.cls();
        screen.locate(2, 1);
        screen.print("MORAK -  \x9F\xFD\xC4", true);  // čř─
        backend.finish(screen);
        return 0;
    });
    // The child has ended and needs the locale no more. Removing it before the first assertion
    // means a failing test leaves no directory behind.
    std::filesystem::remove_all(locales);
    ASSERT_EQ(outcome.status, 0);
    const std::string drawn = outcome.output.substr(0, outcome.output.find("<drawn>"));
    EXPECT_NE(drawn.find("N\xE1zev P\xF9vod "), std::string::npos) << drawn;
    EXPECT_NE(drawn.find(" \xB9"), std::string::npos) << drawn;  // š
    const std::size_t set = drawn.find("\x1b(0");
    EXPECT_NE(set, std::string::npos) << drawn;
    // Line and shade stand side by side, so they are sent within one switch to the set: q, then a,
    // then back.
    EXPECT_NE(drawn.find("qa\x1b(B", set), std::string::npos) << drawn;
    // Every line and shade character begins with E2 in UTF-8. In Latin-2 that byte is â, which is
    // not on this screen, so finding it would mean that UTF-8 got through.
    EXPECT_EQ(drawn.find("\xE2"), std::string::npos) << "no UTF-8: " << drawn;
    EXPECT_TRUE(after(outcome.output, "drawn").ends_with("\r\nMORAK -  \xE8\xF8-\r\n"))
        << after(outcome.output, "drawn");
}

TEST(NcursesBackend, ATerminalThatCannotShowTheScreenIsRefusedWithItsReason) {
    struct Case {
        const char* term;
        const char* reason;
    };
    for (const Case& c :
         {Case{"dumb", "the terminal type 'dumb' cannot show the screen"},
          Case{"no-such-terminal", "the terminal type 'no-such-terminal' is not known"}}) {
        // The status tells the outcomes apart: 0 for a refusal with the expected reason, 2 for one
        // with another text, 1 for a backend that started after all.
        const PtyChild::Outcome outcome = PtyChild::run([&](int) {
            ::setenv("TERM", c.term, 1);
            try {
                NcursesBackend backend;
            } catch (const TerminalUnusable& e) {
                return std::string(e.what()) == c.reason ? 0 : 2;
            }
            return 1;
        });
        EXPECT_EQ(outcome.status, 0) << c.term;
        // The constructor has to decide before it sends anything, so the message can be read on a
        // terminal left untouched.
        EXPECT_EQ(outcome.output, "") << c.term << ": nothing reaches the terminal";
    }
}

}  // namespace
}  // namespace ui
