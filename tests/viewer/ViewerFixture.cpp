/*
 * Sets up what a viewer test runs on and builds the text it expects to see. A test drives a viewer
 * through the scripted terminal, reads the screen back as rows of text or colours, and compares
 * them with rows built here. The builders fill rows out to 80 cells, so a stray character left
 * anywhere in a row shows up as a difference.
 */
#include "tests/viewer/ViewerFixture.h"

#include "codepage/Utf8.h"

namespace viewer::testing {

// install and term are declared before fs and app, so they exist when this body runs and outlive
// both.
ViewerTest::ViewerTest() {
    fs = std::make_unique<dos::FileSystem>(install.drives(), install.cwd());
    app = std::make_unique<ui::Application>(term);
}

std::vector<std::string> ViewerTest::rows(int first, int last) const {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) {
        out.push_back(term.text(r));
    }
    return out;
}

std::vector<std::string> ViewerTest::fgRows(int first, int last) const {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) {
        out.push_back(term.fg(r));
    }
    return out;
}

std::vector<std::string> ViewerTest::bgRows(int first, int last) const {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) {
        out.push_back(term.bg(r));
    }
    return out;
}

// Each row is searched by itself, so a text broken over two rows is not found.
bool ViewerTest::showing(std::string_view text) const {
    for (int r = 0; r < term.rows(); ++r) {
        if (term.text(r).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string numberedLines(int n, std::string_view eol) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        text += "Line " + std::to_string(i);
        text += eol;
    }
    return text;
}

std::string padded(std::string_view text) {
    std::string row(text);
    // Counts bytes, not characters, and cuts a longer text to 80.
    row.resize(80, ' ');
    return row;
}

std::string rowWith(std::initializer_list<At> pieces) {
    std::u32string row(80, U' ');
    for (const At& piece : pieces) {
        std::size_t column = static_cast<std::size_t>(piece.column - 1);
        // What would run past column 80 is dropped.
        for (std::string_view rest = piece.text; !rest.empty() && column < row.size();) {
            // Decoding first makes a character of several bytes take one cell.
            const ui::utf8::Decoded d = ui::utf8::decodeFirst(rest);
            row[column++] = d.codePoint;
            rest.remove_prefix(d.length);
        }
    }
    std::string text;
    for (char32_t c : row) {
        ui::utf8::append(text, c);
    }
    return text;
}

std::string statusLine(std::string_view lines, std::string_view top) {
    return rowWith({{1, " Lines:"},
                    {9, lines},
                    {28, "(c) 1997 Morak Software Works"},
                    {65, "Top line: "},
                    {75, top}});
}

std::vector<std::string> numberedPage(int top, int height, int lineCount) {
    std::vector<std::string> out;
    for (int line = top; line < top + height; ++line) {
        out.push_back(padded(line <= lineCount ? "Line " + std::to_string(line) : ""));
    }
    return out;
}

}  // namespace viewer::testing
