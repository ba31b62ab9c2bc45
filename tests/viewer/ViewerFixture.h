#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "tests/support/TempInstallation.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"

namespace viewer::testing {

// The viewers on the headless terminal, with no window shown, over a fresh installation whose
// C:\MORAK is the current directory.
class ViewerTest : public ::testing::Test {
protected:
    ViewerTest();

    void writeFile(std::string_view name, std::string_view bytes) const {
        install.writeFile(name, bytes);
    }
    // Row r (0-based) as UTF-8 text, and its colours as one hex digit a cell.
    [[nodiscard]] std::string row(int r) const { return term.text(r); }
    [[nodiscard]] std::vector<std::string> rows(int first, int last) const;
    [[nodiscard]] std::vector<std::string> fgRows(int first, int last) const;
    [[nodiscard]] std::vector<std::string> bgRows(int first, int last) const;
    // Whether some row holds the text (a message box, say).
    [[nodiscard]] bool showing(std::string_view text) const;

    support::TempInstallation install;
    ui::HeadlessBackend term;
    std::unique_ptr<dos::FileSystem> fs;
    std::unique_ptr<ui::Application> app;
};

// "Line 1" to "Line n", each ended by eol.
[[nodiscard]] std::string numberedLines(int n, std::string_view eol = "\r\n");

// ASCII text padded with blanks to the 80 cells of a row.
[[nodiscard]] std::string padded(std::string_view text);

// A row of 80 blanks with each text (UTF-8, one cell a character) written from its column
// (from 1), later ones over earlier.
struct At {
    int column;
    std::string_view text;
};
[[nodiscard]] std::string rowWith(std::initializer_list<At> pieces);

// The status line with the two numbers as the screen shows them from column 8 ("22 / 340")
// and the top line from column 75.
[[nodiscard]] std::string statusLine(std::string_view lines, std::string_view top);

// The rows a page of the numbered file shows: lines top to top + height - 1, blank beyond
// lineCount.
[[nodiscard]] std::vector<std::string> numberedPage(int top, int height, int lineCount);

}  // namespace viewer::testing
