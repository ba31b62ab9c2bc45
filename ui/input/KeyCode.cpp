/*
 * Turns a DOS key into a KeyDown code. Characters give their own value, with letters raised to
 * upper case so that 'r' and 'R' both give 82; extended keys go through a table and then the run
 * of function keys.
 */
#include "ui/input/KeyCode.h"

#include <array>
#include <cstdint>

namespace ui {

namespace {

struct ScanRow {
    Key key;
    int code;
};

// The extended keys that have a key code.
constexpr std::array<ScanRow, 10> kExtended = {{
    {Key::up, keycode::up},
    {Key::down, keycode::down},
    {Key::left, keycode::left},
    {Key::right, keycode::right},
    {Key::home, keycode::home},
    {Key::end, keycode::end},
    {Key::pgUp, keycode::pgUp},
    {Key::pgDn, keycode::pgDn},
    {Key::ins, keycode::ins},
    {Key::del, keycode::del},
}};

}  // namespace

int keyCodeOf(Key key) {
    if (!key.isExtended()) {
        std::uint8_t ch = key.ch;
        if (ch >= 'a' && ch <= 'z') {
            return ch - 'a' + 'A';
        }
        if (ch == 13 || ch == 27 || ch == 8 || ch == 9 || ch == 32 || (ch >= '0' && ch <= '9') ||
            (ch >= 'A' && ch <= 'Z')) {
            return ch;
        }
        // Other characters, punctuation among them, have no code.
        return 0;
    }
    for (const ScanRow& row : kExtended) {
        if (row.key == key) {
            return row.code;
        }
    }
    if (key.scan >= Key::f1.scan && key.scan <= Key::f10.scan) {
        // The scan codes of F1 to F10 are consecutive, so F5 (63) gives 112 + 63 - 59 = 116.
        return keycode::f1 + key.scan - Key::f1.scan;
    }
    return 0;
}

}  // namespace ui
