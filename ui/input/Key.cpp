/*
 * Converts between Alt keys and letters through the scan code tables, and writes each kind of
 * input event as readable text. Characters are held in code page 852 and go out as UTF-8. The
 * Event operator passes the value it holds to the operator for that type.
 */
#include "ui/input/Key.h"

#include <array>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/CodePage852.h"
#include "ui/input/ScanCodes.h"

namespace ui {

namespace {

struct NamedChar {
    std::uint8_t ch;
    std::string_view name;
};

constexpr std::array<NamedChar, 5> kCharNames = {{
    {13, "enter"},
    {27, "esc"},
    {8, "backspace"},
    {9, "tab"},
    {32, "space"},
}};

// The names are tried first, so 13 prints as enter and not as a control code. Other codes below 32
// print with their Ctrl letter: 1 gives "1 ctrl-A". From 127 up the number is shown beside the
// glyph.
void printCharacter(std::ostream& os, std::uint8_t ch) {
    for (const NamedChar& named : kCharNames) {
        if (named.ch == ch) {
            os << named.name;
            return;
        }
    }
    if (ch < 32) {
        os << static_cast<int>(ch) << " ctrl-" << static_cast<char>('@' + ch);
        return;
    }
    std::string glyph;
    cp852::appendUtf8(glyph, cp852::toUnicode(ch));
    if (ch < 127) {
        os << '\'' << glyph << '\'';
    } else {
        os << static_cast<int>(ch) << " '" << glyph << '\'';
    }
}

// Indexed by MouseEvent::Kind without a check, so the order and number of entries must follow that
// enum.
constexpr std::array<std::string_view, 6> kMouseKinds = {"press",       "release", "click",
                                                         "doubleClick", "wheelUp", "wheelDown"};

}  // namespace

Key Key::alt(char letter) {
    const std::optional<std::uint8_t> scan = scan::altScan(letter);
    // A character without an Alt scan code gives Key{}, both bytes 0, which still counts as
    // extended.
    return scan ? Key::extended(*scan) : Key{};
}

char Key::altLetter() const {
    return isExtended() ? scan::altLetter(scan) : 0;
}

std::ostream& operator<<(std::ostream& os, const Key& key) {
    os << "Key(";
    if (key.isExtended()) {
        // An extended key prints its 0 and scan code even when the scan code has no name.
        os << "0," << static_cast<int>(key.scan);
        const std::string name = scan::name(key.scan);
        if (!name.empty()) {
            os << ' ' << name;
        }
    } else {
        printCharacter(os, key.ch);
    }
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const MouseEvent& ev) {
    return os << "Mouse(" << kMouseKinds[static_cast<std::size_t>(ev.kind)] << " row " << ev.row
              << " col " << ev.col << " button " << ev.button << ')';
}

std::ostream& operator<<(std::ostream& os, const ResizeEvent& ev) {
    return os << "Resize(" << ev.rows << " rows, " << ev.cols << " cols)";
}

std::ostream& operator<<(std::ostream& os, const RefusedInput& ev) {
    // hex, uppercase and the fill character stay set on a stream, so they are saved and put back;
    // setw lasts for one output only. Four digits are a minimum: 0xE9 prints as 00E9, 0x1F600 in
    // full.
    const std::ios_base::fmtflags flags = os.flags();
    const char fill = os.fill();
    os << "Refused(U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
       << static_cast<std::uint32_t>(ev.codePoint) << ')';
    os.flags(flags);
    os.fill(fill);
    return os;
}

std::ostream& operator<<(std::ostream& os, const Paste& ev) {
    std::string text;
    for (const char c : ev.text) {
        cp852::appendUtf8(text, cp852::toUnicode(static_cast<std::uint8_t>(c)));
    }
    return os << "Paste(\"" << text << '"' << (ev.refused ? ", refused" : "") << ')';
}

std::ostream& operator<<(std::ostream& os, const Event& ev) {
    // A type added to Event needs its own operator<<. Without one, the value would convert back to
    // Event and this operator would call itself without end.
    std::visit([&os](const auto& e) { os << e; }, ev);
    return os;
}

}  // namespace ui
