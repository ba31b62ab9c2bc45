/*
 * Drives the control panel by queued keys, as a user would, and reads the resulting state back for
 * the tests. Keys sent to the terminal take effect only when run() plays them, so each helper that
 * sends keys ends its input with a run.
 */
#include "tests/controlpanel/PanelFixture.h"

#include "dos/NumberForm.h"

namespace controlpanel::testing {

using ui::Key;

void PanelTest::openPanel() {
    if (!app) {
        start();
    }
    term.keys({Key::tab, Key::tab, Key::enter});  // Setup
    term.key(Key::alt('C')).key(Key::character('c'));
    run();
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(panel().visible()) << term.dump();
}

std::vector<int> PanelTest::settings() const {
    std::vector<int> values;
    for (int i = 0; i < ui::ScreenSettings::count; ++i) {
        values.push_back(app->setting(i));
    }
    return values;
}

std::string numberLines(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) {
        text += dos::NumberForm(n) + "\r\n";
    }
    return text;
}

void PanelTest::writeSettingsFile(const std::string& name, const std::vector<int>& numbers) const {
    writeFile(name, numberLines(numbers));
}

std::string PanelTest::focused() const {
    ui::Control* c = panel().activeControl();
    if (c == nullptr) {
        return "";
    }
    // A negative index marks a control outside any array, which gives its bare name.
    return c->name() + (c->Index() >= 0 ? std::to_string(c->Index()) : "");
}

void PanelTest::chooseElement(int i) {
    // Home makes i count from the top whatever was chosen before: 3 gives the fourth line.
    term.key(Key::alt('E')).key(Key::home);
    for (int k = 0; k < i; ++k) {
        term.key(Key::down);
    }
    run();
}

void PanelTest::chooseWallpaper(int w) {
    term.key(Key::alt('W')).key(Key::home);
    for (int k = 0; k < w; ++k) {
        term.key(Key::down);
        run();  // a picture hides the windows while it draws: one key at a time
    }
    run();
}

}  // namespace controlpanel::testing
