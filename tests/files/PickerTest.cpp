/*
 * Drives the two pickers through a scripted terminal and reads back what they leave on the screen
 * and the drive. Clicks, keys and lambdas are queued on term and take effect in run(). The open
 * helpers call run() themselves; press and the Dir1 helpers leave it to the caller, so a grid is
 * read only after that.
 */
#include "tests/files/PickerTest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace files::testing {

void PickerTest::SetUp() {
    OperationTest::SetUp();
    writeOnDrive("SRC\\TETRIS.C", "/* falling blocks */\r\n");
    writeOnDrive("SRC\\snake.c", "/* a snake */\r\n");
    writeOnDrive("OUT\\KEEP.TXT", "keep");
}

void PickerTest::openAddPicker() {
    openGroup("GAMES");
    term.click(22, 4);  // Add new
    run();
}

void PickerTest::openExtractPicker(int line) {
    openGroup("GAMES", line);
    term.click(22, 28);  // Extract
    run();
}

void PickerTest::press(ui::Key key, int times) {
    for (int i = 0; i < times; ++i) {
        term.key(key);
    }
}

// The quoted "$@" keeps an argument with blanks on one line. Each run of the script overwrites
// ARGS.TXT, so only the last call can be read back.
void PickerTest::recordArgumentsOf(std::string_view program) const {
    writeScript(program, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > ARGS.TXT\n");
}

std::vector<std::string> PickerTest::recordedArguments() const {
    std::istringstream in(readFile("ARGS.TXT"));
    std::vector<std::string> arguments;
    for (std::string line; std::getline(in, line);) {
        arguments.push_back(line);
    }
    return arguments;
}

std::string PickerTest::onDriveText(std::string_view relative) const {
    std::ifstream in(onDrive(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PickerTest::borderInActiveColour(ui::testing::Grids& grids) {
    // The colour number picks its hex digit, the form the grids use: 15 gives F.
    const char border = "0123456789ABCDEF"[ui::ScreenSettings::factory[static_cast<int>(
        ui::Setting::activeBorderFg)]];
    std::vector<std::string>& fg = grids.fg;
    for (std::string* edge : {&fg.front(), &fg.back()}) {
        std::replace(edge->begin(), edge->end(), '0', border);
    }
    for (std::string& row : fg) {
        row.front() = row.back() = border;
    }
}

// The lambda runs later, so it copies path but holds dir by reference: the list must still exist
// then.
void PickerTest::highlightInDir1(ui::DirListBox& dir, const std::string& path) {
    term.then([&dir, path] {
        for (int i = 0; i < dir.ListCount(); ++i) {
            if (dir.List(i) == path) {
                dir.setListIndex(i);
            }
        }
        // A failure here leaves only the lambda; an Enter queued after it is still pressed.
        ASSERT_EQ(dir.Text(), path);
    });
}

void PickerTest::openInDir1(ui::DirListBox& dir, const std::string& path) {
    highlightInDir1(dir, path);
    term.key(ui::Key::enter);
}

void PickerTest::startInSmallDirectory() {
    writeOnDrive("drive_c\\PICK\\b.TXT", "x");
    writeOnDrive("drive_c\\PICK\\A.C", "x");
    writeOnDrive("drive_c\\PICK\\.hidden", "x");
    std::filesystem::create_directories(onDrive("drive_c\\PICK\\SUB"));
    dos::DriveMap drives;
    // C is now drive_c, so C:\PICK is drive_c\PICK, and SetUp's SRC and OUT lie outside the drive.
    drives.set('C', onDrive("drive_c"));
    fs = std::make_unique<dos::FileSystem>(drives, onDrive("drive_c\\PICK"));
    app = std::make_unique<ui::Application>(term);
    morak = std::make_unique<shell::Morak>(*app, *fs, helpers());
}

ui::testing::Grids PickerTest::windowGrids(const ui::Window& window) const {
    const ui::Rect r = window.rect();
    return ui::testing::gridsAt(term, r.row, r.col, r.height, r.width);
}

}  // namespace files::testing
