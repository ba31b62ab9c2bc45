#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/operations/OperationTest.h"
#include "ui/dosforms/DirListBox.h"
#include "ui/forms/Application.h"

namespace files::testing {

// The program over the filed group GAMES with the real archivers (catalog::testing's fixture),
// for the two pickers: a few directories on drive C to choose from, and the picker's window
// opened through the files window's buttons, as the user opens it.
class PickerTest : public catalog::testing::OperationTest {
protected:
    // A directory of a picker's Dir1 the way the user reaches it: the highlight to its line (the
    // test fails when there is none), and to open it Enter.
    void highlightInDir1(ui::DirListBox& dir, const std::string& path);
    void openInDir1(ui::DirListBox& dir, const std::string& path);
    [[nodiscard]] static std::string repeat(char ch, int n) { return std::string(n, ch); }
    void SetUp() override;

    // The files window of GAMES with the entry at line selected, then Add new or Extract.
    void openAddPicker();
    void openExtractPicker(int line = 0);
    // Presses a key a number of times.
    void press(ui::Key key, int times = 1);
    // A stand-in for the helper pkzip or pkunzip that writes its arguments into ARGS.TXT of the
    // working directory, one a line, and exits 0.
    void recordArgumentsOf(std::string_view program) const;
    [[nodiscard]] std::vector<std::string> recordedArguments() const;
    [[nodiscard]] std::string onDriveText(std::string_view relative) const;
    // The program started afresh in a small working directory, C:\PICK: the files A.C, b.TXT
    // and a hidden .hidden, and the directory SUB.
    void startInSmallDirectory();
    // What the window shows at its place, its shadow left out.
    [[nodiscard]] ui::testing::Grids windowGrids(const ui::Window& window) const;
    // The window's border in the foreground colour of the active border (setting 2): every cell
    // of the frame the grid gives in 0, its caption on the title bar as the grid has it.
    static void borderInActiveColour(ui::testing::Grids& grids);
};

}  // namespace files::testing
