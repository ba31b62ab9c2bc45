#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/input/Key.h"

// The control sequences terminals send for special keys and the mouse: CSI (ESC [) and
// SS3 (ESC O) as xterm, tmux, rxvt and the Linux console write them.
namespace ui::esc {

// A mouse report as the terminal states it; clicks are made of these by the key parser.
struct MouseReport {
    enum class Action : std::uint8_t { press, release, wheelUp, wheelDown };
    Action action = Action::press;
    int row = 0;
    int col = 0;
    int button = 1;  // 1 to 3; 0 on a release that does not say which button
};

enum class Status : std::uint8_t {
    complete,
    incomplete,
    // Longer than any key's without its final byte: garbage. The bytes it takes are dropped,
    // and so is the rest of it as it comes (see stepOverlong), so that how the terminal's bytes
    // were split never decides what is left of it.
    overlong,
};

// The part of an overlong sequence its last byte was in.
enum class Overlong : std::uint8_t { csiParameters, csiIntermediates, ss3Parameters };

struct Parsed {
    Status status = Status::complete;
    // The bytes the sequence takes. A sequence broken by a byte that cannot belong to it
    // ends before that byte.
    std::size_t length = 0;
    // At most one of these; neither for a sequence that means nothing here.
    std::optional<Key> key;
    std::optional<MouseReport> mouse;
    Overlong overlong = Overlong::csiParameters;  // where an overlong one stands
};

// The sequence at the start of bytes, which begin with ESC [ or ESC O. With alt (the
// sequence came after an extra ESC) a key takes its Alt form.
[[nodiscard]] Parsed parse(std::string_view bytes, bool alt);

// The next byte after an overlong sequence that stands at `at`: whether it belongs to the
// sequence (a parameter or intermediate byte where one may stand, or the final byte), and where
// the sequence stands after it: nothing once it has ended, at its final byte or before a byte
// that cannot belong to it.
struct OverlongStep {
    bool taken = false;
    std::optional<Overlong> next;
};
[[nodiscard]] OverlongStep stepOverlong(Overlong at, char c);

}  // namespace ui::esc
