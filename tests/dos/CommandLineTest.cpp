/*
 * Checks how parseCommandLine breaks a command line into a program word, arguments and a
 * redirection target. One table compares the three resulting fields for lines that parse; the
 * other test expects a DosError when a ">" is not followed by a usable name.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/CommandShell.h"
#include "dos/DosError.h"

namespace dos {
namespace {

struct ParseCase {
    std::string line;
    std::string program;
    std::vector<std::string> arguments;
    // Empty when the line holds no redirection.
    std::string redirectTo;
};

TEST(CommandLine, SplitsAtBlanksAndTakesTheRedirection) {
    const ParseCase cases[] = {
        {"pkzip -a HRY C:\\X.C", "pkzip", {"-a", "HRY", "C:\\X.C"}, ""},
        {"   pkzip   -a\t\tHRY   ", "pkzip", {"-a", "HRY"}, ""},
        {"Ukaz HRY > list.lst", "Ukaz", {"HRY"}, "list.lst"},
        {"Ukaz HRY >list.lst", "Ukaz", {"HRY"}, "list.lst"},
        {"PKUNZIP -e HRY X.C>list.lst", "PKUNZIP", {"-e", "HRY", "X.C"}, "list.lst"},
        {"Ukaz > a.lst HRY", "Ukaz", {"HRY"}, "a.lst"},
        {"Ukaz >a.lst >b.lst", "Ukaz", {}, "b.lst"},
        {"echo a;b | c && $(d) `e` 'f' \"g\"",
         "echo",
         {"a;b", "|", "c", "&&", "$(d)", "`e`", "'f'", "\"g\""},
         ""},
        {"", "", {}, ""},
        {"   ", "", {}, ""},
    };
    for (const ParseCase& c : cases) {
        CommandLine parsed = parseCommandLine(c.line);
        EXPECT_EQ(parsed.program, c.program) << c.line;
        EXPECT_EQ(parsed.arguments, c.arguments) << c.line;
        EXPECT_EQ(parsed.redirectTo, c.redirectTo) << c.line;
    }
}

TEST(CommandLine, ARedirectionWithoutAFileIsABadFileName) {
    // A second ">" glued to the first name, as in "Ukaz >a>b", fails, while one after a blank, as
    // in "Ukaz >a.lst >b.lst" above, is a redirection of its own and replaces the first.
    for (const char* line : {"Ukaz HRY >", "Ukaz HRY > ", "Ukaz >a>b", "Ukaz > >b"}) {
        try {
            (void)parseCommandLine(line);
            ADD_FAILURE() << line;
        } catch (const DosError& e) {
            EXPECT_STREQ(e.what(), "Bad file name") << line;
        }
    }
}

}  // namespace
}  // namespace dos
