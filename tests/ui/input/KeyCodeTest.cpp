/*
 * Checks keyCodeOf against a table of keys and the keydown codes expected for them, with 0
 * standing for a key that has none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/input/Key.h"
#include "ui/input/KeyCode.h"

namespace ui::testing {
namespace {

TEST(KeyCode, OfTheKeyDownEvent) {
    struct Case {
        Key key;
        int code;
    };
    // A letter gives the code of its capital, so 'a' expects 65. The comma, 0x82, Ctrl+F10 and
    // Alt+R are the cases that expect 0.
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

}  // namespace
}  // namespace ui::testing
