#pragma once

#include "ui/input/Key.h"

namespace ui {

// The key codes of the KeyDown event (arrows 37 to 40), derived from a DOS key; 0 for keys
// that have none.
[[nodiscard]] int keyCodeOf(Key key);

namespace keycode {
inline constexpr int enter = 13, esc = 27, pgUp = 33, pgDn = 34, end = 35, home = 36, left = 37,
                     up = 38, right = 39, down = 40, ins = 45, del = 46, f1 = 112;
}

}  // namespace ui
