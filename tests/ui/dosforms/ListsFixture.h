#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "tests/dos/TempDrive.h"
#include "tests/support/ScreenReading.h"
#include "tests/ui/forms/FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/dosforms/DirListBox.h"
#include "ui/dosforms/DriveListBox.h"
#include "ui/dosforms/FileListBox.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Window.h"

namespace ui::testing {

// The three lists on a window over the whole screen, each counting its Change events, and a
// button to take the focus away from them: the drive list at row 1, column 2 (1 x 20, 0 on 2),
// the directory list below it (6 x 20, 0 on 5), the file list at row 1, column 30 (6 x 20,
// 0 on 3), the button at row 10. The directory list has the focus first.
class ListsWindow : public Window {
public:
    ListsWindow(Application& app, const dos::FileSystem& fs);

    DriveListBox Drive1;
    DirListBox Dir1;
    FileListBox File1;
    CommandButton Cmdok;
    std::vector<std::string> events;  // "Drive1 Change C:", "Dir1 Change C:\MORAK", ...
};

// A temporary drive C whose MORAK directory is the working directory, the lists' window on the
// headless terminal. A test builds its directories first, then opens the window.
class DosListsTest : public ::testing::Test {
protected:
    // Maps more drives before the window opens ("D" to a directory below the temporary one).
    void mapDrive(char letter, const std::filesystem::path& hostDir) {
        drives_.set(letter, hostDir);
    }
    // Builds the window, shows it and lets the lists read the working directory.
    void open();
    void run() { runScript(*app, term); }
    [[nodiscard]] Grids at(int row, int col, int height, int width) const {
        return gridsAt(term, row, col, height, width);
    }
    [[nodiscard]] static std::vector<std::string> linesOf(const ListView& list);

    dos::test::TempDrive drive;
    HeadlessBackend term;
    std::unique_ptr<dos::FileSystem> fs;
    std::unique_ptr<Application> app;
    std::unique_ptr<ListsWindow> w;

private:
    dos::DriveMap drives_ = [this] {
        dos::DriveMap map;
        map.set('C', drive.root());
        return map;
    }();
};

}  // namespace ui::testing
