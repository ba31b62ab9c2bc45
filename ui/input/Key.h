#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <variant>

namespace ui {

// A DOS key: a character (ch != 0), or the code 0 followed by the key's scan code.
struct Key {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;

    [[nodiscard]] static constexpr Key character(std::uint8_t c) { return Key{c, 0}; }
    [[nodiscard]] static constexpr Key extended(std::uint8_t s) { return Key{0, s}; }
    [[nodiscard]] constexpr bool isExtended() const { return ch == 0; }
    constexpr bool operator==(const Key&) const = default;

    static const Key enter, esc, backspace, tab, shiftTab, space;
    static const Key up, down, left, right, home, end, pgUp, pgDn, ins, del, ctrlHome, ctrlEnd;
    static const Key f1, f2, f3, f4, f5, f6, f7, f8, f9, f10;
    static const Key ctrlF1, ctrlF2, ctrlF3, ctrlF4, ctrlF5, ctrlF6, ctrlF7, ctrlF8, ctrlF9,
        ctrlF10;
    static const Key altUp, altDown;
    // Alt with a letter ('A' to 'Z'): its scan code.
    [[nodiscard]] static Key alt(char letter);
    // The letter of an Alt+letter key, or 0.
    [[nodiscard]] char altLetter() const;
};

inline constexpr Key Key::enter{13, 0}, Key::esc{27, 0}, Key::backspace{8, 0}, Key::tab{9, 0},
    Key::shiftTab{0, 15}, Key::space{32, 0};
inline constexpr Key Key::up{0, 72}, Key::down{0, 80}, Key::left{0, 75}, Key::right{0, 77},
    Key::home{0, 71}, Key::end{0, 79}, Key::pgUp{0, 73}, Key::pgDn{0, 81}, Key::ins{0, 82},
    Key::del{0, 83}, Key::ctrlHome{0, 119}, Key::ctrlEnd{0, 117};
inline constexpr Key Key::f1{0, 59}, Key::f2{0, 60}, Key::f3{0, 61}, Key::f4{0, 62}, Key::f5{0, 63},
    Key::f6{0, 64}, Key::f7{0, 65}, Key::f8{0, 66}, Key::f9{0, 67}, Key::f10{0, 68};
inline constexpr Key Key::ctrlF1{0, 94}, Key::ctrlF2{0, 95}, Key::ctrlF3{0, 96}, Key::ctrlF4{0, 97},
    Key::ctrlF5{0, 98}, Key::ctrlF6{0, 99}, Key::ctrlF7{0, 100}, Key::ctrlF8{0, 101},
    Key::ctrlF9{0, 102}, Key::ctrlF10{0, 103};
inline constexpr Key Key::altUp{0, 152}, Key::altDown{0, 160};

std::ostream& operator<<(std::ostream& os, const Key& key);

// A mouse action on a cell of the screen (row and column from 0).
struct MouseEvent {
    enum class Kind : std::uint8_t { press, release, click, doubleClick, wheelUp, wheelDown };
    Kind kind = Kind::press;
    int row = 0;
    int col = 0;
    int button = 1;  // 1 left, 2 middle, 3 right; 0 for the wheel
    constexpr bool operator==(const MouseEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MouseEvent& ev);

// The terminal changed size (columns and rows of the terminal, not of the DOS screen).
struct ResizeEvent {
    int rows = 0;
    int cols = 0;
    constexpr bool operator==(const ResizeEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ResizeEvent& ev);

// A typed character that code page 852 cannot hold: refused with a beep. Bytes that are not
// UTF-8 come as U+FFFD.
struct RefusedInput {
    char32_t codePoint = 0;
    constexpr bool operator==(const RefusedInput&) const = default;
};

std::ostream& operator<<(std::ostream& os, const RefusedInput& ev);

// Text the terminal marked as pasted (bracketed paste): never keys. The text holds the
// characters as typing them would give them, in code page 852; what typing would refuse (a
// control character or line end, a character 852 cannot hold, bytes that are not UTF-8) is
// left out and noted, and so is what lay past maxText.
struct Paste {
    static constexpr std::size_t maxText = 64 * 1024;
    std::string text;
    bool refused = false;
    bool operator==(const Paste&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Paste& ev);

using Event = std::variant<Key, MouseEvent, ResizeEvent, RefusedInput, Paste>;

std::ostream& operator<<(std::ostream& os, const Event& ev);

}  // namespace ui
