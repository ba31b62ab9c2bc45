#include "ui/screen/CharClass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "codepage/CodePage852.h"

namespace ui {

namespace {

struct Range {
    char32_t first;
    char32_t last;
    CharClass kind;
};

constexpr Range ranges[] = {
#include "ui/screen/CharClassTable.inc"
};

static_assert(std::is_sorted(std::begin(ranges), std::end(ranges),
                             [](const Range& a, const Range& b) { return a.last < b.first; }));

CharClass search(char32_t cp) {
    const Range* end = std::end(ranges);
    // Finds the first range that ends at or after cp. If that range starts beyond cp, then cp lies
    // in a gap and is narrow.
    const Range* at = std::lower_bound(std::begin(ranges), end, cp,
                                       [](const Range& r, char32_t c) { return r.last < c; });
    return at != end && at->first <= cp ? at->kind : CharClass::narrow;
}

// The basic multilingual plane, two bits a character, so that painting a screen full of box
// drawing and shades costs no search.
class PlaneTable {
public:
    PlaneTable() {
        for (const Range& r : ranges) {
            for (char32_t cp = r.first; cp <= r.last && cp < 0x10000; ++cp) {
                // Code point 0x301 is 769, so its class goes into byte 192, shifted by 2 bits.
                // Bits never set read as 0, which is narrow.
                bits_[cp / 4] |=
                    static_cast<std::uint8_t>(static_cast<int>(r.kind) << (cp % 4 * 2));
            }
        }
    }
    [[nodiscard]] CharClass operator[](char32_t cp) const {
        return static_cast<CharClass>((bits_[cp / 4] >> (cp % 4 * 2)) & 3);
    }

private:
    std::array<std::uint8_t, 0x10000 / 4> bits_{};
};

// A class value above 3 would spill into the bits of the next character.
static_assert(static_cast<int>(CharClass::unprintable) < 4);

}  // namespace

CharClass classify(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) {
        return CharClass::narrow;
    }
    if (cp < 0x10000) {
        // Built on the first call that gets here, then shared by later ones.
        static const PlaneTable plane;
        return plane[cp];
    }
    return cp > 0x10FFFF ? CharClass::unprintable : search(cp);
}

char32_t shownAs(char32_t cp) {
    if (classify(cp) != CharClass::unprintable) {
        return cp;
    }
    if (cp < 0x20 || cp == 0x7F) {
        return cp852::toUnicode(static_cast<std::uint8_t>(cp));
    }
    // DOS showed the soft hyphen of code page 852 as a hyphen; a terminal gives it no width.
    return cp == 0xAD ? U'-' : U'\uFFFD';
}

int cellWidth(char32_t cp) {
    switch (classify(cp)) {
        case CharClass::wide:
            return 2;
        case CharClass::combining:
            return 0;
        default:
            // An unprintable character counts as one cell because shownAs() puts a visible glyph
            // in its place.
            return 1;
    }
}

}  // namespace ui
