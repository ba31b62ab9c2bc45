/*
 * Checks the clock's two formatters against tables that pair a format number and a moment with the
 * exact string expected. Both take broken-down time, so the tests depend on no real clock or time
 * zone. A number outside the known formats must give no value, which a caller can tell from an
 * empty string.
 */
#include "shell/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace shell {
namespace {

// Takes the month from 1 and the year in full, and shifts them to what std::tm holds: 3 and 1997
// become 2 and 97.
std::tm at(int hour, int min, int sec, int day = 7, int month = 3, int year = 1997) {
    std::tm t{};
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    return t;
}

TEST(ClockFormats, Time) {
    struct Case {
        int format;
        std::tm when;
        const char* expected;
    };
    // Format 1 turns both hour 0 and hour 12 into 12, so only AM or PM tells them apart; its hour
    // has no leading zero, while format 2 gives 09.
    const Case cases[] = {
        {1, at(14, 5, 9), "2:05:09 PM"},    {2, at(14, 5, 9), "14:05:09"},
        {1, at(0, 0, 0), "12:00:00 AM"},    {1, at(12, 0, 0), "12:00:00 PM"},
        {1, at(11, 59, 59), "11:59:59 AM"}, {1, at(23, 59, 59), "11:59:59 PM"},
        {2, at(0, 0, 0), "00:00:00"},       {2, at(9, 3, 7), "09:03:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTime(c.format, c.when), std::optional<std::string>(c.expected))
            << c.expected;
    }
    for (int none : {0, 3, 4, -1}) {
        EXPECT_EQ(FormatTime(none, at(1, 2, 3)), std::nullopt) << none;
    }
}

TEST(ClockFormats, Date) {
    struct Case {
        int format;
        std::tm when;
        const char* expected;
    };
    const Case cases[] = {
        {1, at(0, 0, 0), "    7-3-1997"},
        {2, at(0, 0, 0), "    3-7-1997"},
        {3, at(0, 0, 0), "    1997-3-7"},
        {1, at(0, 0, 0, 31, 12, 2026), "    31-12-2026"},
        {3, at(0, 0, 0, 28, 11, 2026), "    2026-11-28"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDate(c.format, c.when), std::optional<std::string>(c.expected))
            << c.expected;
    }
    // Four blanks and the ten characters of 31-12-2026 make 14, within the limit of 15.
    EXPECT_LE(FormatDate(1, at(0, 0, 0, 31, 12, 2026))->size(), 15u);
    for (int none : {0, 4}) {
        EXPECT_EQ(FormatDate(none, at(0, 0, 0)), std::nullopt) << none;
    }
}

}  // namespace
}  // namespace shell
