/*
 * Runs a Console over a HeadlessBackend, which plays back a script of keys, mouse, resize and time
 * steps instead of using a terminal. The script is queued before readKey is called, since readKey
 * throws once it runs out. The tests then look at the key returned and at what the backend
 * recorded.
 */
#include "ui/terminal/Console.h"

#include <gtest/gtest.h>

#include "ui/input/Key.h"
#include "ui/terminal/HeadlessBackend.h"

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
    // The callback runs in its place in the script, before the key is delivered, so it captures
    // what was on show while readKey waited.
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
    // The clock has moved because readKey consumed the time step on its way to the key.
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

TEST(Console, ReadKeyWithNoScriptLeftFailsAtOnce) {
    HeadlessBackend term;
    Console console(term);
    // A click is no key, so readKey passes over it and then meets the end of the script.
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
