#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/input/Key.h"

// The scan codes a PC keyboard BIOS reports for the keys that have no character, with the
// Shift, Ctrl and Alt forms of the enhanced keyboard.
namespace ui::scan {

enum class Modifier : std::uint8_t { none, shift, ctrl, alt };

enum class Special : std::uint8_t {
    up,
    down,
    left,
    right,
    home,
    end,
    pgUp,
    pgDn,
    ins,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// The DOS key of a special key with a modifier. Where DOS has no own code for the modifier
// (Shift with the arrows), it is the plain key.
[[nodiscard]] Key special(Special key, Modifier mod);

// The scan code of Alt with a character of the US layout (letters in either case, digits,
// - = [ ] ; ' ` \ , . /, and Enter, Backspace, Tab, Esc), or nothing.
[[nodiscard]] std::optional<std::uint8_t> altScan(char c);

// The upper-case letter whose Alt form has this scan code, or 0.
[[nodiscard]] char altLetter(std::uint8_t scan);

// A readable name of a scan code ("right", "ctrlF10", "altR"), empty when it has none.
[[nodiscard]] std::string name(std::uint8_t scan);

}  // namespace ui::scan
