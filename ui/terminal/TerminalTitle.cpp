/*
 * Chooses the bytes that set a terminal's title and filters the text that goes between them.
 * titleSequence tries the status line, then TS, then the xterm sequence; if none applies, both
 * strings stay empty and usable() is false. titleText does not depend on that choice.
 */
#include "ui/terminal/TerminalTitle.h"

#include <array>

#include "codepage/Utf8.h"

namespace ui::term {

namespace {

constexpr std::string_view kOsc2 = "\x1b]2;";
constexpr std::string_view kBel = "\x07";

// Terminals that take the xterm title whatever their terminfo entry says.
constexpr std::array<std::string_view, 11> kXtermFamily = {
    "xterm", "rxvt",  "screen", "tmux", "konsole", "alacritty",
    "foot",  "kitty", "gnome",  "vte",  "st-",
};

// Compares only the start of the name, so xterm-256color counts as xterm.
[[nodiscard]] bool ofTheXtermFamily(std::string_view term) {
    for (std::string_view name : kXtermFamily) {
        if (term.starts_with(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TitleSequence titleSequence(const TitleCapabilities& caps) {
    // A '%' begins a terminfo parameter, which nothing here fills in, so such an entry falls
    // through.
    if (caps.hasStatusLine && !caps.tsl.empty() && caps.tsl.find('%') == std::string_view::npos &&
        !caps.fsl.empty()) {
        return {std::string(caps.tsl), std::string(caps.fsl)};
    }
    if (!caps.ts.empty() && caps.ts.find('%') == std::string_view::npos) {
        return {std::string(caps.ts), std::string(kBel)};
    }
    if (caps.xtermTitle || ofTheXtermFamily(caps.term)) {
        return {std::string(kOsc2), std::string(kBel)};
    }
    return {};
}

std::string titleText(std::string_view utf8) {
    std::string text;
    while (!utf8.empty()) {
        const utf8::Decoded d = utf8::decodeFirst(utf8);
        // Steps at least one byte, so the loop always ends.
        const std::size_t length = d.length == 0 ? 1 : d.length;
        const char32_t cp = d.codePoint;
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        if (d.status == utf8::Status::ok && !control) {
            // With 159 bytes held, a two-byte character would make 161, so the text ends there.
            if (text.size() + length > maxTitleBytes) {
                break;
            }
            text.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return text;
}

}  // namespace ui::term
