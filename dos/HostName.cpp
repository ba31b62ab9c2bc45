/*
 * Converts single names between the host's UTF-8 and code page 852, and compares them without
 * regard to case through a table of 256 folded bytes. Plain ASCII names skip the conversion, since
 * both encodings spell them alike.
 */
#include "dos/HostName.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/CodePage852.h"

namespace dos {

namespace {

[[nodiscard]] bool isAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Lower case of the Latin letters 852 holds: ASCII, Latin-1 and Latin Extended-A, where
// upper and lower case stand next to each other.
[[nodiscard]] char32_t lowerLatin(char32_t c) {
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 32;
    }
    // Capitals are even in some runs and odd in others: U+010C becomes U+010D, and U+0139 becomes
    // U+013A. U+0178 is left out because its lower case is U+00FF, not its neighbour.
    bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1)) {
        return c + 1;
    }
    return c;
}

using FoldTable = std::array<unsigned char, 256>;

[[nodiscard]] FoldTable buildFoldTable() {
    FoldTable table{};
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        std::optional<std::uint8_t> lower;
        if (b >= 0x80) {
            lower = ui::cp852::fromUnicode(lowerLatin(ui::cp852::toUnicode(byte)));
        } else if (b >= 'A' && b <= 'Z') {
            lower = static_cast<std::uint8_t>(b + 32);
        }
        // A byte whose lower case has no place in 852 folds to itself.
        table[b] = lower.value_or(byte);
    }
    return table;
}

[[nodiscard]] const FoldTable& foldTable() {
    // Built on first use and only read afterwards.
    static const FoldTable table = buildFoldTable();
    return table;
}

}  // namespace

std::string hostNameOf(std::string_view dosName) {
    if (isAscii(dosName)) {
        return std::string(dosName);
    }
    return ui::cp852::toUtf8(dosName);
}

std::string dosNameOf(std::string_view hostName) {
    if (isAscii(hostName)) {
        return std::string(hostName);
    }
    // A name that does not convert is passed on byte for byte.
    return ui::cp852::fromUtf8(hostName).value_or(std::string(hostName));
}

std::string foldedName(std::string_view dosName) {
    const FoldTable& table = foldTable();
    std::string out(dosName);
    for (char& c : out) {
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    }
    return out;
}

bool hostEntryMatches(std::string_view hostName, std::string_view foldedDosName) {
    if (!isAscii(hostName)) {
        return foldedName(dosNameOf(hostName)) == foldedDosName;
    }
    // An ASCII name has one byte per character on both sides and folding keeps lengths, so
    // different sizes settle it before any byte is compared.
    if (hostName.size() != foldedDosName.size()) {
        return false;
    }
    const FoldTable& table = foldTable();
    for (std::size_t i = 0; i < hostName.size(); ++i) {
        if (table[static_cast<unsigned char>(hostName[i])] !=
            static_cast<unsigned char>(foldedDosName[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace dos
