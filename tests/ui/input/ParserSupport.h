#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ui/input/Key.h"
#include "ui/input/KeyParser.h"

namespace test {

// Raw terminal bytes as a reader wants them in a failure: "ESC [ 1 ; 5 H".
inline std::string visible(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (!out.empty()) {
            out += ' ';
        }
        if (b == 0x1B) {
            out += "ESC";
        } else if (b > 32 && b < 127) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", b);
            out += hex;
        }
    }
    return out;
}

// Every event the parser has ready at this moment.
inline std::vector<ui::Event> drain(ui::KeyParser& parser, std::int64_t nowMs) {
    std::vector<ui::Event> out;
    while (std::optional<ui::Event> ev = parser.next(nowMs)) {
        out.push_back(*ev);
    }
    return out;
}

}  // namespace test
