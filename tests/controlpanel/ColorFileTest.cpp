/*
 * Exercises the writing and reading of colour settings files against a temporary installation. The
 * writer's output is compared byte for byte, and the reader is driven number by number until it
 * throws a DosError, whose text or code the tests then check. The installation's own factory file
 * goes through the same reader and must match the toolkit's built-in table.
 */
#include "controlpanel/ColorFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/DosError.h"
#include "dos/FileSystem.h"
#include "tests/support/TempInstallation.h"

namespace controlpanel {
namespace {

class ColorFileTest : public ::testing::Test {
protected:
    support::TempInstallation install;
    // Takes its drives and directory from install, so it must stay declared after it: members are
    // initialised in declaration order.
    dos::FileSystem fs{install.drives(), install.cwd()};

    // Every number the reader gives, and the standard text that ended the reading.
    std::pair<std::vector<int>, std::string> readAll(std::string_view bytes) {
        install.writeFile("color.ini", bytes);
        SettingsReader reader(fs, "COLOR.INI");
        std::vector<int> numbers;
        try {
            // Only an exception ends this loop, so the numbers read before it are kept: "3 70000
            // 4" returns {3} with "Overflow", and the 4 is never reached.
            for (;;) {
                numbers.push_back(reader.next());
            }
        } catch (const dos::DosError& e) {
            return {numbers, e.what()};
        }
    }
};

TEST_F(ColorFileTest, OkWritesNineteenLinesInNumberForm) {
    Settings settings{};
    for (int i = 0; i < ui::ScreenSettings::count; ++i) {
        settings[i] = static_cast<std::int16_t>(i);
    }
    settings[3] = -1;   // shadows on
    settings[7] = 176;  // the "Default" wallpaper's pattern
    WriteColorFile(fs, settings, 0);
    EXPECT_EQ(install.readFile("color.ini"),
              " 0 \r\n 1 \r\n 2 \r\n-1 \r\n 4 \r\n 5 \r\n 6 \r\n 176 \r\n 8 \r\n 9 \r\n"
              " 10 \r\n 11 \r\n 12 \r\n 13 \r\n 14 \r\n 15 \r\n 16 \r\n 17 \r\n 0 \r\n");
}

TEST_F(ColorFileTest, ReadsNumbersSeparatedByBlanksCommasAndLineEnds) {
    struct Case {
        const char* bytes;
        std::vector<int> numbers;
        const char* end;
    };
    const Case cases[] = {
        {" 15 \r\n 7 \r\n-1 \r\n", {15, 7, -1}, "Input past end of file"},
        {"1,2 3\n4\r5", {1, 2, 3, 4, 5}, "Input past end of file"},
        {"  176  ,  2.0 ", {176, 2}, "Input past end of file"},
        {"", {}, "Input past end of file"},
        {"3 70000 4", {3}, "Overflow"},
    };
    for (const Case& c : cases) {
        auto [numbers, end] = readAll(c.bytes);
        EXPECT_EQ(numbers, c.numbers) << c.bytes;
        EXPECT_EQ(end, c.end) << c.bytes;
    }
}

TEST_F(ColorFileTest, AMissingFileIsNotFound) {
    try {
        SettingsReader reader(fs, "color.ini");
        FAIL() << "color.ini opened";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.code(), dos::ErrorCode::FileNotFound);
    }
}

// The look before any color.ini and the installation's factory colours are one look: Default
// on a fresh installation changes nothing.
TEST_F(ColorFileTest, TheInstallationsColordefIsTheToolkitsOwnLook) {
    SettingsReader factory(fs, factoryColorFileName);
    for (int i = 0; i < ui::ScreenSettings::count; ++i) {
        EXPECT_EQ(factory.next(), ui::ScreenSettings::factory[i]) << "setting " << i;
    }
    EXPECT_EQ(factory.next(), 0);  // the Default wallpaper, though Default never reads it
    // The factory file must end after its 19th number, so one more read throws.
    EXPECT_THROW((void)factory.next(), dos::DosError);
}

}  // namespace
}  // namespace controlpanel
