#include "codepage/CodePage852.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using ui::cp852::fromUnicode;
using ui::cp852::fromUtf8;
using ui::cp852::shownCharacters;
using ui::cp852::text;
using ui::cp852::toUnicode;
using ui::cp852::toUtf8;

std::string bytesFrom(int first, int last) {
    std::string out;
    for (int b = first; b <= last; ++b) {
        out += static_cast<char>(b);
    }
    return out;
}

TEST(CodePage852, UpperHalfIsTheStandardTable) {
    const std::string_view expected =
        "ÇüéâäůćçłëŐőîŹÄĆÉĹĺôöĽľŚśÖÜŤťŁ×čáíóúĄąŽžĘę¬źČş«»"
        "░▒▓│┤ÁÂĚŞ╣║╗╝Żż┐└┴┬├─┼Ăă╚╔╩╦╠═╬¤đĐĎËďŇÍÎě┘┌█▄ŢŮ▀"
        "ÓßÔŃńňŠšŔÚŕŰýÝţ´\u00AD˝˛ˇ˘§÷¸°¨˙űŘř■\u00A0";
    EXPECT_EQ(toUtf8(bytesFrom(0x80, 0xFF)), expected);
}

TEST(CodePage852, ControlBytesShowThePcGlyphs) {
    EXPECT_EQ(toUtf8(bytesFrom(0, 31)), " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    EXPECT_EQ(toUnicode(127), U'⌂');
    EXPECT_EQ(toUtf8(bytesFrom(32, 126)),
              " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
              "abcdefghijklmnopqrstuvwxyz{|}~");
}

TEST(CodePage852, BoxDrawingAndShadesUsedOnScreen) {
    struct Case {
        std::uint8_t byte;
        char32_t cp;
    };
    constexpr Case cases[] = {
        {176, U'░'}, {177, U'▒'}, {178, U'▓'}, {179, U'│'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'},
        {191, U'┐'}, {192, U'└'}, {193, U'┴'}, {194, U'┬'}, {196, U'─'}, {200, U'╚'}, {201, U'╔'},
        {205, U'═'}, {217, U'┘'}, {218, U'┌'}, {219, U'█'}, {254, U'■'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toUnicode(c.byte), c.cp) << "byte " << int(c.byte);
        EXPECT_EQ(fromUnicode(c.cp), c.byte) << "byte " << int(c.byte);
    }
}

// Every byte comes back from the character it shows, except the two whose character another
// byte also shows: the blank of 0 is the space, and § of 21 is the letter 0xF5.
TEST(CodePage852, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const std::optional<std::uint8_t> back = fromUnicode(toUnicode(byte));
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(toUnicode(*back), toUnicode(byte)) << "byte " << b;
        if (b != 0 && b != 21) {
            EXPECT_EQ(*back, byte) << "byte " << b;
        }
    }
    EXPECT_EQ(fromUnicode(U' '), 32);
    EXPECT_EQ(fromUnicode(U'§'), 0xF5);
}

TEST(CodePage852, AsciiAndControlCodesMapToThemselves) {
    for (char32_t cp = 0; cp < 128; ++cp) {
        EXPECT_EQ(fromUnicode(cp), static_cast<std::uint8_t>(cp)) << "U+" << int(cp);
    }
}

TEST(CodePage852, CharactersOutsideTheCodePageHaveNoByte) {
    for (const char32_t cp : {U'€', U'ñ', U'ÿ', U'à', U'Ω', U'Œ', U'\uFFFD', U'\U0001F600'}) {
        EXPECT_EQ(fromUnicode(cp), std::nullopt) << "U+" << std::hex << int(cp);
    }
}

TEST(CodePage852, SystemTextsBecomeBytes) {
    struct Case {
        std::string_view utf8;
        std::string_view bytes;
    };
    constexpr Case cases[] = {
        {"Datum vytvoření: ",
         "Datum vytvo\xFD"
         "en\xA1: "},
        {"Název: ", "N\xA0zev: "},
        {"Původ: ", "P\x85vod: "},
        {"ěščřžýáíéúů", "\xD8\xE7\x9F\xFD\xA7\xEC\xA0\xA1\x82\xA3\x85"},
        {"ĚŠČŘŽÝÁÍÉÚŮ", "\xB7\xE6\xAC\xFC\xA6\xED\xB5\xD6\x90\xE9\xDE"},
        {"☻ ░", "\x02 \xB0"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(toUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(CodePage852, RefusesWhatItCannotHold) {
    constexpr std::string_view refused[] = {
        "cena 5 €",  // no euro sign in 852
        "ma\xF1"
        "ana",           // Latin-1, not UTF-8
        "\xC3",          // cut short
        "\xC0\x80",      // overlong NUL
        "\xED\xA0\x80",  // a surrogate
        "\x80",          // a lone continuation byte
    };
    for (const std::string_view utf8 : refused) {
        EXPECT_EQ(fromUtf8(utf8), std::nullopt) << utf8;
        EXPECT_THROW((void)text(utf8), std::logic_error) << utf8;
    }
}

TEST(CodePage852, AppendUtf8WritesEveryLength) {
    std::string out;
    for (const char32_t cp :
         {U'A', U'ř', U'░', U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}}) {
        ui::cp852::appendUtf8(out, cp);
    }
    EXPECT_EQ(out, "Ař░\U0001F600\uFFFD\uFFFD");
}

// Host names that 852 cannot hold keep their UTF-8 bytes in DOS paths and listings: they show
// as their characters, every other piece of the path as its 852 bytes.
TEST(CodePage852, HostNamesThatItCannotHoldShowAsTheirCharacters) {
    struct Case {
        std::string text;  // 852 bytes, host names as the host spells them
        std::u32string shown;
    };
    const std::string czech = text("Běžné");
    const std::vector<Case> cases = {
        {"C:\\MORAK", U"C:\\MORAK"},
        {"D:\\漢字\\SRC", U"D:\\漢字\\SRC"},
        {"File D:\\OUT\\π.c\\GUESS.C already exists.",
         U"File D:\\OUT\\π.c\\GUESS.C already exists."},
        {czech, U"Běžné"},
        {"C:\\" + czech + "\\漢", U"C:\\Běžné\\漢"},
        {"\x01\xB0", U"☺░"},  // the PC's glyph and a shade stay 852
        {"", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownCharacters(c.text), c.shown) << toUtf8(c.text);
    }
}

// Which names may be host bytes kept: valid UTF-8 holding a character 852 cannot. 852 bytes can
// look so too, which is why the lists ask the host.
TEST(CodePage852, WhichNamesMayKeepTheHostsBytes) {
    EXPECT_TRUE(ui::cp852::mayKeepHostBytes("漢字"));
    EXPECT_TRUE(ui::cp852::mayKeepHostBytes("a π.c"));
    EXPECT_TRUE(ui::cp852::mayKeepHostBytes(text("Těžba")));   // ěž: D8 A7, Arabic in UTF-8
    EXPECT_FALSE(ui::cp852::mayKeepHostBytes(text("Běžné")));  // é alone is no UTF-8
    EXPECT_FALSE(ui::cp852::mayKeepHostBytes("Běžné"));        // UTF-8 that 852 holds
    EXPECT_FALSE(ui::cp852::mayKeepHostBytes("plain.c"));
    EXPECT_FALSE(ui::cp852::mayKeepHostBytes("\xE9t\xE9"));  // Latin-1, no UTF-8
    EXPECT_EQ(ui::cp852::hostCharacters("漢a"), U"漢a");
}

}  // namespace
