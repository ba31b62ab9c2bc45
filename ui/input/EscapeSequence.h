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

enum class Status : std::uint8_t { complete, incomplete };

struct Parsed {
    Status status = Status::complete;
    // The bytes the sequence takes. A sequence broken by a byte that cannot belong to it
    // ends before that byte.
    std::size_t length = 0;
    // At most one of these; neither for a sequence that means nothing here.
    std::optional<Key> key;
    std::optional<MouseReport> mouse;
};

// The sequence at the start of bytes, which begin with ESC [ or ESC O. With alt (the
// sequence came after an extra ESC) a key takes its Alt form.
[[nodiscard]] Parsed parse(std::string_view bytes, bool alt);

}  // namespace ui::esc
