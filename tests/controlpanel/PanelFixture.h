#pragma once

#include <string>
#include <vector>

#include "controlpanel/ControlPanel.h"
#include "tests/support/ProgramFixture.h"
#include "ui/forms/ScreenSettings.h"

namespace controlpanel::testing {

// The program on the headless terminal with its control panel. On the 80 x 25 screen the panel
// stands at row 4, column 10; its client area starts at row 5, column 11.
class PanelTest : public shell::testing::ProgramTest {
protected:
    static constexpr int clientRow = 5, clientCol = 11;

    // Starts the program (when it is not running) and opens the panel as a user does: Setup,
    // then COLOR, Change color.
    void openPanel();
    [[nodiscard]] ControlPanel& panel() const { return morak->frmControlPanel; }
    [[nodiscard]] int setting(ui::Setting s) const { return app->setting(s); }
    [[nodiscard]] std::vector<int> settings() const;  // 0 to 17
    // A settings file of these numbers in number form, a line each.
    void writeSettingsFile(const std::string& name, const std::vector<int>& numbers) const;
    // Where cell k of the foreground (or background) picker stands on the screen.
    [[nodiscard]] static int cellRow(bool fore, int k) { return (fore ? 7 : 13) + (k < 8 ? 0 : 2); }
    [[nodiscard]] static int cellCol(int k) { return 38 + 2 * (k % 8); }
    // The focused control as its name, with its index for an element of a control array.
    [[nodiscard]] std::string focused() const;
    // Chooses a line of the element list by keys: Alt+E, then Home and Down as needed.
    void chooseElement(int i);
    // Chooses a wallpaper by keys: Alt+W, then Home and Down as needed.
    void chooseWallpaper(int w);
};

// Numbers in number form, a line each, as the settings files hold them.
[[nodiscard]] std::string numberLines(const std::vector<int>& numbers);

// A color.ini as OK saves it, unlike the factory look in every colour: flags off, and the
// Bricks wallpaper drawn as the desktop (pattern 0).
inline const std::vector<int> savedLook = {14, 3, 4,  0, 15, 2, 10, 0,  7, 1,
                                           14, 4, 15, 1, 11, 0, 4,  14, 6};

}  // namespace controlpanel::testing
