/*
 * Draws one label on a headless terminal and compares the cells it leaves there as three grids:
 * the text, the foreground and the background, with one hex digit a cell for the colours. Each
 * case sets the label's properties before the window is shown; the event loop then paints, and the
 * label's own area is read back.
 */
#include "ui/forms/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// One label of 3 x 12 at row 2, column 4, in 14 on 1.
class LabelWindow : public Window {
public:
    // The window has no border and starts at 0,0, so the label's row and column are also its place
    // on the screen, where the grids are read.
    explicit LabelWindow(Application& app)
        : Window(app, "frmLabel", {0, 0, 25, 80}, Border::none, ""),
          lblSample(*this, "lblSample", {2, 4, 3, 12}, "Sample") {
        setColors(0, 7);
        lblSample.setColors(14, 1);
        designDone();
    }
    Label lblSample;
};

TEST(LabelLook, BorderAlignmentAndState) {
    struct Case {
        const char* name;
        Border border;
        Alignment alignment;
        std::string caption;
        bool enabled;
        Grids grids;
    };
    // Inside the border 10 columns remain, so the 6 letters of Sample get 2 blanks on each side;
    // without a border the 12 columns leave 3. E is colour 14, the label's own foreground.
    const std::vector<Case> cases = {
        {"a single border, the text centred in its middle row",
         Border::single,
         Alignment::centre,
         "Sample",
         true,
         {{"┌──────────┐", "│  Sample  │", "└──────────┘"},
          {"EEEEEEEEEEEE", "EEEEEEEEEEEE", "EEEEEEEEEEEE"},
          {"111111111111", "111111111111", "111111111111"}}},
        {"a line a row, right-aligned",
         Border::none,
         Alignment::right,
         "one\r\ntwo",
         true,
         {{"         one", "         two", "            "},
          {"EEEEEEEEEEEE", "EEEEEEEEEEEE", "EEEEEEEEEEEE"},
          {"111111111111", "111111111111", "111111111111"}}},
        {"no border, an access key",
         Border::none,
         Alignment::left,
         "&Sample",
         true,
         {{"Sample      ", "            ", "            "},
          {"4EEEEEEEEEEE", "EEEEEEEEEEEE", "EEEEEEEEEEEE"},
          {"111111111111", "111111111111", "111111111111"}}},
        {"disabled: the text in the Disabled Items colour, no access key",
         Border::none,
         Alignment::centre,
         "&Sample",
         false,
         {{"   Sample   ", "            ", "            "},
          {"EEE888888EEE", "EEEEEEEEEEEE", "EEEEEEEEEEEE"},
          {"111111111111", "111111111111", "111111111111"}}},
    };
    HeadlessBackend term;
    Application app(term);
    for (const Case& c : cases) {
        // A new window for each case keeps the border, caption or disabled state of one case out
        // of the next.
        LabelWindow w(app);
        w.lblSample.setBorder(c.border);
        w.lblSample.setAlignment(c.alignment);
        w.lblSample.setCaption(c.caption);
        w.lblSample.setEnabled(c.enabled);
        w.show();
        app.doEvents();
        EXPECT_EQ(gridsAt(term, 2, 4, 3, 12), c.grids) << c.name;
        w.hide();
    }
}

}  // namespace
}  // namespace ui::testing
