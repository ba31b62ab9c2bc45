/*
 * Checks how a caption's ampersand marks its access key, and what is left of the caption on the
 * screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/Control.h"

namespace ui::testing {
namespace {

TEST(AccessKey, TheLetterAfterTheAmpersand) {
    struct Case {
        std::string caption;
        char key;
        int position;
        std::string shown;
    };
    // Positions count in the shown text: "Fish && &chips" loses two ampersands, which puts the c
    // at 7. Without a key the results are 0 and -1.
    const std::vector<Case> cases = {
        {"&Help", 'H', 0, "Help"},
        {"Change &color", 'C', 7, "Change color"},
        {"E&xit", 'X', 1, "Exit"},
        {"Save && quit", 0, -1, "Save & quit"},
        {"Fish && &chips", 'C', 7, "Fish & chips"},
        {"Quit", 0, -1, "Quit"},
        {"Trailing&", 0, -1, "Trailing&"},
        {"", 0, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accessKeyOf(c.caption), c.key) << c.caption;
        EXPECT_EQ(accessKeyPosition(c.caption), c.position) << c.caption;
        EXPECT_EQ(shownCaption(c.caption), c.shown) << c.caption;
    }
}

}  // namespace
}  // namespace ui::testing
