/*
 * Checks how reasonLine() joins a program, a step and a standard text into one line of limited
 * width, and how plainStep() gives a step as plain text. Names inside a step are marked with
 * named(), and the marked parts are shortened before the rest. Both functions are called directly,
 * without a sandbox.
 */
#include "archivers/Reason.h"

#include <gtest/gtest.h>

#include <string>

namespace archivers {
namespace {

struct Case {
    const char* what;
    std::string step;
    std::string text;
    std::string line;
};

TEST(ReasonLine, FitsSixtyColumnsByShorteningNamesInTheMiddle) {
    // Several expected lines fill exactly 60 columns. In the ANSI.ZIP case 23 columns of program
    // and step and 11 of text leave 26 for a name of 36: 12 from its front, three dots, 11 from
    // its back. The escape case stops at 58, since one more \x1B would take four.
    const Case cases[] = {
        {"a short one as it is", "opening " + named("HRY.ZIP"), "File not found",
         "pkzip: opening HRY.ZIP: File not found"},
        {"no step", "", "Out of memory", "pkzip: Out of memory"},
        {"a long name gives way",
         "writing the new " + named("C:\\CATALOGUE\\GROUPS\\SOURCES\\ANSI.ZIP"), "Disk full",
         "pkzip: writing the new C:\\CATALOGUE...ES\\ANSI.ZIP: Disk full"},
        {"the longer of two names first",
         "adding " + named("very_long_file_name_of_a_source.c") + " to " + named("HRY.ZIP"),
         "Disk full", "pkzip: adding very_long_f...a_source.c to HRY.ZIP: Disk full"},
        {"both names when one is not enough",
         "adding " + named("very_long_file_name_of_a_source.c") + " to " +
             named("C:\\A\\VERY\\DEEP\\DIRECTORY\\HRY.ZIP"),
         "Device I/O error", "pkzip: adding very_...ce.c to C:\\A\\....ZIP: Device I/O error"},
        {"an escape is never cut",
         "opening " + named("\\x1B\\x1B\\x1B\\x1B\\x1B\\x1B\\x1B\\x1B\\x1B\\x1B\\x1B\\x1B"),
         "Path/File access error",
         "pkzip: opening \\x1B\\x1B...\\x1B\\x1B: Path/File access error"},
        {"nor a character", "opening " + named("ččččččččččččččččččččččččččččččččččččččččččččččč.c"),
         "File not found", "pkzip: opening ččččččččččččč...ččččččččččč.c: File not found"},
        {"a step too long for any name", std::string(70, 's') + named("X.C"), "Disk full",
         "pkzip: " + std::string(39, 's') + "...: Disk full"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reasonLine("pkzip", c.step, c.text), c.line) << c.what;
    }
}

TEST(ReasonLine, EveryLineFitsAndEndsInItsStandardText) {
    // Runs from two empty names up to one of 196 characters and one of 98.
    for (std::size_t length = 0; length < 200; length += 7) {
        const std::string step = "adding " + named(std::string(length, 'n')) + " to " +
                                 named(std::string(length / 2, 'a'));
        const std::string line = reasonLine("pkunzip", step, "Disk full");
        EXPECT_LE(line.size(), reasonColumns) << line;
        // However little room is left, the cut falls before the standard text.
        EXPECT_TRUE(line.ends_with(": Disk full")) << line;
    }
}

TEST(ReasonLine, TheStepReadsWithoutItsMarks) {
    EXPECT_EQ(plainStep("adding " + named("A.C") + " to " + named("HRY.ZIP")),
              "adding A.C to HRY.ZIP");
}

}  // namespace
}  // namespace archivers
