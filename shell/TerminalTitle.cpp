/*
 * Composes the terminal title from a fixed table that says, for each window, whether the group's
 * name and the caption belong in it. Both texts come in code page 852 and leave as UTF-8. An empty
 * part is left out together with its dash.
 */
#include "shell/TerminalTitle.h"

#include <algorithm>
#include <array>

#include "codepage/CodePage852.h"
#include "names/WindowNames.h"
#include "shell/ProductTexts.h"

namespace shell {

namespace {

struct TitledWindow {
    std::string_view window;
    bool showsAGroup;
    bool captioned;
};

// The size must match the rows: a spare row would have an empty name and so match a window without
// one.
constexpr std::array<TitledWindow, 7> kTitledWindows = {{
    {win::frmSkupiny, false, false},  // its caption is never shown
    {win::frmSoubory, true, false},
    {win::FrmLokalita, true, true},
    {win::FrmAdresar, true, true},
    {win::FrmNastaveni, false, true},
    {win::frmControlPanel, false, true},
    {win::frmHledat, false, true},
}};

// A group's name as the title carries it: without its blanks around it and its control bytes,
// at most as wide as the group list.
[[nodiscard]] std::string GroupName(std::string_view group852) {
    std::string shown;
    for (const char c : group852) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below,
        // losing the accented letters.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        }
    }
    const std::size_t first = shown.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // Both ends are included: for "  GAMES " first is 2 and the last is 6, so 5 characters are
    // kept.
    shown = shown.substr(first, shown.find_last_not_of(' ') - first + 1);
    // Cut before the conversion, while one byte is still one character; a cut in UTF-8 could split
    // a letter.
    shown.resize(std::min<std::size_t>(shown.size(), 80));
    return ui::cp852::toUtf8(shown);
}

}  // namespace

std::optional<std::string> WindowTitle(std::string_view window, std::string_view caption,
                                       std::string_view group852) {
    const auto titled = std::find_if(kTitledWindows.begin(), kTitledWindows.end(),
                                     [&](const TitledWindow& t) { return t.window == window; });
    if (titled == kTitledWindows.end()) {
        return std::nullopt;
    }
    std::string title(texts::productName);
    const std::string group = titled->showsAGroup ? GroupName(group852) : std::string();
    if (!group.empty()) {
        title += " - " + group;
    }
    if (titled->captioned && !caption.empty()) {
        title += " - " + ui::cp852::toUtf8(caption);
    }
    return title;
}

}  // namespace shell
