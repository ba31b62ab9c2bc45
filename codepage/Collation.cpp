/*
 * Orders texts of code page 852 by comparing a key for each character, in which case and accents
 * are dropped. The key comes from a range test for a to z and from a table for the upper 128
 * bytes; collate compares the keys in step and falls back on the lengths.
 */
#include "codepage/Collation.h"

#include <array>

namespace ui {

namespace {

// The plain capital of each accented letter of code page 852 (bytes 128 to 255), 0 for the
// other characters, which compare by their codes.
constexpr std::array<char, 128> accented = {
    // 80     81   82   83   84   85   86   87   88   89   8A   8B   8C   8D   8E   8F
    'C',
    'U',
    'E',
    'A',
    'A',
    'U',
    'C',
    'C',
    'L',
    'E',
    'O',
    'O',
    'I',
    'Z',
    'A',
    'C',
    // 90
    'E',
    'L',
    'L',
    'O',
    'O',
    'L',
    'L',
    'S',
    'S',
    'O',
    'U',
    'T',
    'T',
    'L',
    0,
    'C',
    // A0
    'A',
    'I',
    'O',
    'U',
    'A',
    'A',
    'Z',
    'Z',
    'E',
    'E',
    0,
    'Z',
    'C',
    'S',
    0,
    0,
    // B0
    0,
    0,
    0,
    0,
    0,
    'A',
    'A',
    'E',
    'S',
    0,
    0,
    0,
    0,
    'Z',
    'Z',
    0,
    // C0
    0,
    0,
    0,
    0,
    0,
    0,
    'A',
    'A',
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // D0
    'D',
    'D',
    'D',
    'E',
    'D',
    'N',
    'I',
    'I',
    'E',
    0,
    0,
    0,
    0,
    'T',
    'U',
    0,
    // E0
    'O',
    0,
    'O',
    'N',
    'N',
    'N',
    'S',
    'S',
    'R',
    'U',
    'R',
    'U',
    'Y',
    'Y',
    'T',
    0,
    // F0
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    'U',
    'R',
    'R',
    0,
    0,
};

}  // namespace

std::uint8_t collationKey(std::uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') {
        return static_cast<std::uint8_t>(ch - 'a' + 'A');
    }
    // The table starts at byte 128: é is 0x82, entry 2, and gets the key E. An entry of 0 leaves
    // the character its own code, as with ß.
    if (ch >= 128 && accented[ch - 128] != 0) {
        return static_cast<std::uint8_t>(accented[ch - 128]);
    }
    return ch;
}

// A result of 0 means equal keys, not equal bytes: "é" and "E" compare as equal.
int collate(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int ka = collationKey(static_cast<std::uint8_t>(a[i]));
        int kb = collationKey(static_cast<std::uint8_t>(b[i]));
        if (ka != kb) {
            // Keys lie within 0 to 255, so the difference of two ints cannot overflow.
            return ka - kb;
        }
    }
    // Reached when the shorter text matches the start of the other: "Ab" against "ABC" gives -1.
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace ui
