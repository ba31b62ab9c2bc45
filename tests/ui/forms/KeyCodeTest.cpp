/*
 * Checks two rules by table: the number a key reports as its code, and how an ampersand in a
 * caption marks the access key. Each row goes to plain functions that need no window or
 * application, and a failing row prints its key or caption.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/Control.h"
#include "ui/input/Key.h"

namespace ui::testing {
namespace {

TEST(KeyCode, OfTheKeyDownEvent) {
    struct Case {
        Key key;
        int code;
    };
    // Letters report upper case whatever was typed, 'a' giving 65; a comma, code 0x82 and the Ctrl
    // and Alt keys listed here have no number and report 0.
    const std::vector<Case> cases = {
        {Key::left, 37},
        {Key::up, 38},
        {Key::right, 39},
        {Key::down, 40},
        {Key::pgUp, 33},
        {Key::pgDn, 34},
        {Key::end, 35},
        {Key::home, 36},
        {Key::ins, 45},
        {Key::del, 46},
        {Key::f1, 112},
        {Key::f10, 121},
        {Key::enter, 13},
        {Key::esc, 27},
        {Key::tab, 9},
        {Key::backspace, 8},
        {Key::space, 32},
        {Key::character('a'), 'A'},
        {Key::character('Z'), 'Z'},
        {Key::character('7'), '7'},
        {Key::character(','), 0},
        {Key::character(0x82), 0},
        {Key::ctrlF10, 0},
        {Key::alt('R'), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyCodeOf(c.key), c.code) << c.key;
    }
}

TEST(AccessKey, TheLetterAfterTheAmpersand) {
    struct Case {
        std::string caption;
        char key;
        // Counts in the shown text, after the markers are gone: in "Fish && &chips" the c stands
        // at 9 in the raw caption but at 7 in "Fish & chips". Without an access key it is -1.
        int position;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"&Help", 'H', 0, "Help"},
        {"Change &color", 'C', 7, "Change color"},
        {"E&xit", 'X', 1, "Exit"},
        {"Save && quit", 0, -1, "Save & quit"},
        {"Fish && &chips", 'C', 7, "Fish & chips"},
        {"Quit", 0, -1, "Quit"},
        {"Trailing&", 0, -1, "Trailing&"},
        {"", 0, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accessKeyOf(c.caption), c.key) << c.caption;
        EXPECT_EQ(accessKeyPosition(c.caption), c.position) << c.caption;
        EXPECT_EQ(shownCaption(c.caption), c.shown) << c.caption;
    }
}

}  // namespace
}  // namespace ui::testing
