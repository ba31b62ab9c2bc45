/*
 * Holds the scan code tables and the look-ups in both directions. special() goes from a key and
 * modifier to a code by direct indexing, altScan() from a character to its Alt code by a linear
 * search. name() and altLetter() go back from a code, and where several entries share one code the
 * order of the search decides which wins.
 */
#include "ui/input/ScanCodes.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <string_view>

namespace ui::scan {

namespace {

struct SpecialRow {
    std::string_view name;
    std::array<std::uint8_t, 4> codes;  // none, shift, ctrl, alt
};

// The rows follow the order of Special and the columns that of Modifier, because special() indexes
// with both enum values. A new key must be added at the same place in both.
constexpr std::array<SpecialRow, 22> kSpecial = {{
    {"up", {72, 72, 141, 152}},    {"down", {80, 80, 145, 160}}, {"left", {75, 75, 115, 155}},
    {"right", {77, 77, 116, 157}}, {"home", {71, 71, 119, 151}}, {"end", {79, 79, 117, 159}},
    {"pgUp", {73, 73, 132, 153}},  {"pgDn", {81, 81, 118, 161}}, {"ins", {82, 82, 146, 162}},
    {"del", {83, 83, 147, 163}},   {"f1", {59, 84, 94, 104}},    {"f2", {60, 85, 95, 105}},
    {"f3", {61, 86, 96, 106}},     {"f4", {62, 87, 97, 107}},    {"f5", {63, 88, 98, 108}},
    {"f6", {64, 89, 99, 109}},     {"f7", {65, 90, 100, 110}},   {"f8", {66, 91, 101, 111}},
    {"f9", {67, 92, 102, 112}},    {"f10", {68, 93, 103, 113}},  {"f11", {133, 135, 137, 139}},
    {"f12", {134, 136, 138, 140}},
}};

struct AltRow {
    char c;
    std::uint8_t scan;
};

// Letters stand here in upper case only, as altScan() raises its argument first. Some codes appear
// twice: both Backspace bytes give 14, and both Enter bytes 28.
constexpr std::array<AltRow, 53> kAlt = {{
    {'Q', 16},  {'W', 17},   {'E', 18},   {'R', 19},  {'T', 20},  {'Y', 21},  {'U', 22},
    {'I', 23},  {'O', 24},   {'P', 25},   {'A', 30},  {'S', 31},  {'D', 32},  {'F', 33},
    {'G', 34},  {'H', 35},   {'J', 36},   {'K', 37},  {'L', 38},  {'Z', 44},  {'X', 45},
    {'C', 46},  {'V', 47},   {'B', 48},   {'N', 49},  {'M', 50},  {'1', 120}, {'2', 121},
    {'3', 122}, {'4', 123},  {'5', 124},  {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128},
    {'0', 129}, {'-', 130},  {'=', 131},  {'[', 26},  {']', 27},  {';', 39},  {'\'', 40},
    {'`', 41},  {'\\', 43},  {',', 51},   {'.', 52},  {'/', 53},  {'\r', 28}, {'\x7f', 14},
    {'\b', 14}, {'\t', 165}, {'\x1b', 1}, {'\n', 28},
}};

struct NamedScan {
    std::uint8_t scan;
    std::string_view name;
};

// Covers the codes whose kAlt character is a control byte, so that name() never prints one.
constexpr std::array<NamedScan, 7> kOtherNames = {{
    {15, "shiftTab"},
    {3, "ctrl@"},
    {14, "altBackspace"},
    {28, "altEnter"},
    {165, "altTab"},
    {1, "altEsc"},
    {148, "ctrlTab"},
}};

constexpr std::array<std::string_view, 4> kPrefix = {"", "shift", "ctrl", "alt"};

std::string prefixed(std::string_view prefix, std::string_view name) {
    std::string out(prefix);
    out += name;
    if (!prefix.empty()) {
        // Raises the first letter after the prefix: "ctrl" and "f10" become "ctrlF10".
        out[prefix.size()] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(out[prefix.size()])));
    }
    return out;
}

}  // namespace

Key special(Special key, Modifier mod) {
    // Left with Ctrl is row 2, column 2, which gives 115.
    const SpecialRow& row = kSpecial[static_cast<std::size_t>(key)];
    return Key::extended(row.codes[static_cast<std::size_t>(mod)]);
}

std::optional<std::uint8_t> altScan(char c) {
    // The cast keeps bytes from 128 up from reaching toupper as negative values, for which it is
    // undefined.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const AltRow& row : kAlt) {
        if (row.c == upper) {
            return row.scan;
        }
    }
    return std::nullopt;
}

char altLetter(std::uint8_t scan) {
    for (const AltRow& row : kAlt) {
        // The letter test passes over digits, punctuation and control bytes: 26 belongs to '[' and
        // gives 0.
        if (row.scan == scan && row.c >= 'A' && row.c <= 'Z') {
            return row.c;
        }
    }
    return 0;
}

std::string name(std::uint8_t scan) {
    for (const SpecialRow& row : kSpecial) {
        // The plain column comes first, so 72, which Up shares with Shift+Up, is named "up" and
        // not "shiftUp".
        for (std::size_t mod = 0; mod < row.codes.size(); ++mod) {
            if (row.codes[mod] == scan) {
                return prefixed(kPrefix[mod], row.name);
            }
        }
    }
    for (const NamedScan& named : kOtherNames) {
        if (named.scan == scan) {
            return std::string(named.name);
        }
    }
    // Must come after kOtherNames, which has already taken 28 as "altEnter"; what is left here is
    // printable.
    for (const AltRow& row : kAlt) {
        if (row.scan == scan) {
            return "alt" + std::string(1, row.c);
        }
    }
    return {};
}

}  // namespace ui::scan
