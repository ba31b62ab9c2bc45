/*
 * Turns the bytes after ESC [ or ESC O into a key, a mouse report or a sequence to skip, keeping
 * no state between calls. parse() first picks out the two forms that break the general grammar,
 * then scans parameters, intermediates and the final byte and hands the pieces to the mouse, CSI
 * or SS3 decoder. An incomplete result has length 0: nothing is consumed, and the next call starts
 * from ESC again with more bytes. After an overlong result, stepOverlong() takes the following
 * bytes one at a time, by the same byte classes, until the sequence ends.
 */
#include "ui/input/EscapeSequence.h"

#include <algorithm>
#include <vector>

#include "ui/input/ScanCodes.h"

namespace ui::esc {

namespace {

using scan::Modifier;
using scan::Special;

// A sequence longer than this without its final byte is garbage, not a key.
constexpr std::size_t kMaxLength = 32;

// The three byte classes do not overlap, and bytes from 0x80 up fall in none of them, whether char
// is signed or not.
bool isParameter(char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool isIntermediate(char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool isFinal(char c) {
    return c >= 0x40 && c <= 0x7E;
}

// Numbers separated by ';'; an empty one is -1.
std::vector<int> numbers(std::string_view params) {
    // One entry exists from the start, so the result is never empty and back() is valid: "" gives
    // {-1}, ";5" gives {-1, 5}.
    std::vector<int> out{-1};
    for (const char c : params) {
        if (c == ';') {
            out.push_back(-1);
        } else if (c >= '0' && c <= '9') {
            const int digit = c - '0';
            // The cap keeps a long run of digits from overflowing int: the largest intermediate
            // value is 100000 * 10 + 9. Characters other than digits and ';' are passed over.
            out.back() = out.back() < 0 ? digit : std::min(out.back() * 10 + digit, 100000);
        }
    }
    return out;
}

int at(const std::vector<int>& n, std::size_t i) {
    return i < n.size() ? n[i] : -1;
}

// xterm's modifier parameter: 1 plus shift 1, alt 2, ctrl 4, meta 8. DOS knows one
// modifier at a time; Ctrl wins over Alt, Alt over Shift.
Modifier modifierOf(int param, bool alt) {
    // A missing parameter (-1) and 1 both mean no modifier. 6 gives bits 5, Ctrl+Shift, which
    // comes out as Ctrl alone.
    const int bits = param > 1 ? param - 1 : 0;
    if (bits & 4) {
        return Modifier::ctrl;
    }
    if (alt || (bits & (2 | 8))) {
        return Modifier::alt;
    }
    return (bits & 1) ? Modifier::shift : Modifier::none;
}

Parsed keyOf(std::size_t length, Special key, Modifier mod) {
    return {Status::complete, length, scan::special(key, mod), std::nullopt};
}

// Complete but without key or mouse: the caller drops length bytes and nothing else happens.
Parsed nothing(std::size_t length) {
    return {Status::complete, length, std::nullopt, std::nullopt};
}

// CSI number ~ (and rxvt's ^ for Ctrl, $ for Shift, @ for Ctrl+Shift).
std::optional<Special> tildeKey(int number) {
    switch (number) {
        case 1:
        case 7:
            return Special::home;
        case 2:
            return Special::ins;
        case 3:
            return Special::del;
        case 4:
        case 8:
            return Special::end;
        case 5:
            return Special::pgUp;
        case 6:
            return Special::pgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            // Relies on f1 to f5 being consecutive in Special, as the next group does on f6 to
            // f10: 15 gives f1 + 4, F5. The numbers skip 16 and 22, hence the separate groups.
            return static_cast<Special>(static_cast<int>(Special::f1) + number - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<Special>(static_cast<int>(Special::f6) + number - 17);
        case 23:
            return Special::f11;
        case 24:
            return Special::f12;
        default:
            return std::nullopt;
    }
}

// The final letters shared by CSI and SS3: arrows, Home, End, F1 to F4.
std::optional<Special> letterKey(char final) {
    switch (final) {
        case 'A':
            return Special::up;
        case 'B':
            return Special::down;
        case 'C':
            return Special::right;
        case 'D':
            return Special::left;
        case 'H':
            return Special::home;
        case 'F':
            return Special::end;
        case 'P':
            return Special::f1;
        case 'Q':
            return Special::f2;
        case 'R':
            return Special::f3;
        case 'S':
            return Special::f4;
        default:
            return std::nullopt;
    }
}

// rxvt's modified arrows: CSI a to d with Shift, SS3 a to d with Ctrl.
std::optional<Special> rxvtArrow(char final) {
    if (final < 'a' || final > 'd') {
        return std::nullopt;
    }
    // Raising the letter to upper case lets letterKey() hold the only table of arrows: 'b' becomes
    // 'B', down.
    return letterKey(static_cast<char>(final - 'a' + 'A'));
}

// The application keypad: SS3 M is Enter, SS3 j to y the operators and digits.
std::optional<Key> keypadKey(char final) {
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (final == 'M') {
        return Key::enter;
    }
    if (final == 'X') {
        return Key::character('=');
    }
    if (final >= 'j' && final <= 'y') {
        // The 16 characters of kKeypad match 'j' to 'y' one for one: 'j' is index 0, '*', and 'p'
        // is index 6, '0'.
        return Key::character(static_cast<std::uint8_t>(kKeypad[final - 'j']));
    }
    return std::nullopt;
}

Parsed sgrMouse(std::size_t length, std::string_view params, char final) {
    // The leading '<' is cut off before the numbers are read. "<0;10;5" with final M is a press of
    // button 1 at row 4, column 9, since the terminal counts cells from 1.
    const std::vector<int> n = numbers(params.substr(1));
    const int b = at(n, 0), x = at(n, 1), y = at(n, 2);
    if (n.size() != 3 || b < 0 || x < 1 || y < 1 || (final != 'M' && final != 'm')) {
        return nothing(length);
    }
    if ((b & 32) || (b & 128)) {
        return nothing(length);  // motion and the extra buttons
    }
    MouseReport report{MouseReport::Action::press, y - 1, x - 1, (b & 3) + 1};
    if (b & 64) {
        // With bit 64 set, the low bits give the wheel direction: 64 is up, 65 is down. 66 and 67
        // are dropped, and so is a wheel "release".
        if ((b & 3) > 1 || final == 'm') {
            return nothing(length);
        }
        report.action =
            (b & 3) == 0 ? MouseReport::Action::wheelUp : MouseReport::Action::wheelDown;
        report.button = 0;
    } else if ((b & 3) == 3) {
        return nothing(length);
    } else if (final == 'm') {
        report.action = MouseReport::Action::release;
    }
    return {Status::complete, length, std::nullopt, report};
}

// CSI M Cb Cx Cy: three raw bytes, each offset by 32.
Parsed x10Mouse(std::string_view bytes) {
    constexpr std::size_t kLength = 6;
    if (bytes.size() < kLength) {
        return {Status::incomplete, 0, std::nullopt, std::nullopt};
    }
    // The cast comes first because char may be signed: a coordinate byte of 200 has to give 168,
    // not a negative number.
    const int b = static_cast<std::uint8_t>(bytes[3]) - 32;
    const int x = static_cast<std::uint8_t>(bytes[4]) - 32;
    const int y = static_cast<std::uint8_t>(bytes[5]) - 32;
    if (b < 0 || x < 1 || y < 1 || (b & 32) || (b & 128)) {
        return nothing(kLength);
    }
    MouseReport report{MouseReport::Action::press, y - 1, x - 1, (b & 3) + 1};
    if (b & 64) {
        if ((b & 3) > 1) {
            return nothing(kLength);
        }
        report.action =
            (b & 3) == 0 ? MouseReport::Action::wheelUp : MouseReport::Action::wheelDown;
        report.button = 0;
    } else if ((b & 3) == 3) {
        // Low bits 3 mean a release here, with no word on which button, so button is 0. In the SGR
        // form the final 'm' marks the release and names the button, and low bits 3 are dropped.
        report.action = MouseReport::Action::release;
        report.button = 0;
    }
    return {Status::complete, kLength, std::nullopt, report};
}

// The Linux console's F1 to F5: CSI [ A to CSI [ E.
Parsed linuxFunctionKey(std::string_view bytes, bool alt) {
    if (bytes.size() < 4) {
        return {Status::incomplete, 0, std::nullopt, std::nullopt};
    }
    const char c = bytes[3];
    if (c >= 'A' && c <= 'E') {
        return keyOf(4, static_cast<Special>(static_cast<int>(Special::f1) + c - 'A'),
                     modifierOf(1, alt));
    }
    // A byte that cannot end the sequence is left in the input, so an ESC arriving here still
    // starts the next key.
    return isFinal(c) ? nothing(4) : nothing(3);
}

Parsed csiKey(std::size_t length, std::string_view params, char final, bool alt) {
    // Lets through a first byte from '0' to ';'. Anything else, such as '?' or an intermediate
    // byte, makes the whole sequence meaningless here.
    if (!params.empty() && !(params[0] >= '0' && params[0] <= ';')) {
        return nothing(length);  // private replies we never asked for
    }
    const std::vector<int> n = numbers(params);
    const int first = at(n, 0);
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        const std::optional<Special> key = tildeKey(first);
        if (!key) {
            return nothing(length);
        }
        // The rxvt finals replace the modifier parameter with its xterm equivalent: 5 is Ctrl, 2
        // is Shift. '@' is Ctrl+Shift and so counts as Ctrl.
        int mod = at(n, 1);
        if (final == '^' || final == '@') {
            mod = 5;
        } else if (final == '$') {
            mod = 2;
        }
        return keyOf(length, *key, modifierOf(mod, alt));
    }
    if (final == 'Z') {
        return {Status::complete, length, Key::shiftTab, std::nullopt};
    }
    if (const std::optional<Special> arrow = rxvtArrow(final)) {
        return keyOf(length, *arrow, modifierOf(2, alt));
    }
    const std::optional<Special> key = letterKey(final);
    // A letter key has no first number or a 1 there: CSI 1;5A is Ctrl+Up, while CSI 12;5R is
    // dropped instead of becoming F3.
    if (!key || first > 1) {
        return nothing(length);  // a report (CSI row;col R) or an unknown key
    }
    return keyOf(length, *key, modifierOf(at(n, 1), alt));
}

Parsed ss3Key(std::size_t length, std::string_view params, char final, bool alt) {
    const std::vector<int> n = numbers(params);
    // The last number is the modifier in both spellings; with no number it is -1, no modifier.
    const int mod = n.back();  // SS3 5 P and SS3 1;5 P both occur
    if (const std::optional<Special> key = letterKey(final)) {
        return keyOf(length, *key, modifierOf(mod, alt));
    }
    if (const std::optional<Special> arrow = rxvtArrow(final)) {
        return keyOf(length, *arrow, modifierOf(5, alt));
    }
    if (const std::optional<Key> key = keypadKey(final)) {
        return {Status::complete, length, key, std::nullopt};
    }
    return nothing(length);
}

}  // namespace

Parsed parse(std::string_view bytes, bool alt) {
    // Needs at least two bytes, since bytes[1] is read before any size check.
    const bool csi = bytes[1] == '[';
    if (bytes.size() == 2) {
        return {Status::incomplete, 0, std::nullopt, std::nullopt};
    }
    // '[' and 'M' are themselves final bytes, so these two forms must be caught before the general
    // scan, which would end them at three bytes and leave their remaining bytes to be read as
    // typed characters.
    if (csi && bytes[2] == '[') {
        return linuxFunctionKey(bytes, alt);
    }
    if (csi && bytes[2] == 'M') {
        return x10Mouse(bytes);
    }
    // SS3 carries at most a modifier (SS3 5 P); CSI may carry intermediate bytes too.
    const auto inParameters = [csi](char c) {
        return csi ? isParameter(c) : (c >= '0' && c <= '9') || c == ';';
    };
    std::size_t i = 2;
    while (i < bytes.size() && inParameters(bytes[i])) {
        ++i;
    }
    const std::size_t parametersEnd = i;
    // '$' falls in the intermediate range, but rxvt ends its Shift keys with it, so the scan stops
    // there and it is treated as a final byte.
    while (csi && i < bytes.size() && isIntermediate(bytes[i]) && bytes[i] != '$') {
        ++i;
    }
    // Tested before the incomplete case below; otherwise garbage without a final byte would stay
    // incomplete for as long as it kept coming. i counts ESC and the introducer too.
    if (i >= kMaxLength) {
        const Overlong at = !csi                ? Overlong::ss3Parameters
                            : i > parametersEnd ? Overlong::csiIntermediates
                                                : Overlong::csiParameters;
        return {Status::overlong, i, std::nullopt, std::nullopt, at};
    }
    if (i == bytes.size()) {
        return {Status::incomplete, 0, std::nullopt, std::nullopt};
    }
    const char final = bytes[i];
    if (!isFinal(final) && final != '$') {
        // Only the two bytes are consumed; the third is parsed afresh.
        if (i == 2) {
            // ESC [ or ESC O followed by something else: Alt+[ or Alt+O was typed.
            return {Status::complete, 2, Key::alt(bytes[1]), std::nullopt};
        }
        return nothing(i);
    }
    // For CSI this also holds any intermediate bytes, which numbers() ignores.
    const std::string_view params = bytes.substr(2, i - 2);
    const std::size_t length = i + 1;
    if (!csi) {
        return ss3Key(length, params, final, alt);
    }
    if (!params.empty() && params[0] == '<') {
        return sgrMouse(length, params, final);
    }
    return csiKey(length, params, final, alt);
}

OverlongStep stepOverlong(Overlong at, char c) {
    if (at == Overlong::ss3Parameters) {
        if ((c >= '0' && c <= '9') || c == ';') {
            return {true, at};
        }
    } else {
        if (at == Overlong::csiParameters && isParameter(c)) {
            return {true, at};
        }
        // The move to intermediates is one-way, as in parse(): after a space, a digit no longer
        // belongs and ends the sequence untaken.
        if (isIntermediate(c) && c != '$') {
            return {true, Overlong::csiIntermediates};
        }
    }
    // The sequence is over either way. A final byte is swallowed with it; any other byte is left
    // for the caller to handle as new input.
    return {isFinal(c) || c == '$', std::nullopt};
}

}  // namespace ui::esc
