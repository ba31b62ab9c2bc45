/*
 * Paints one of three text pictures built from box-drawing and block characters. DrawPicture
 * clears the screen and hands over to the draw function in that picture's namespace, and
 * DrawWallpaper wraps this in hiding and showing the windows. Helper functions build lines as
 * strings, and the draw functions place them by row and column, counted from 1. Each picture takes
 * the height from the screen and fits its rows to it, so line counts, starting rows and pane
 * positions depend on one another and have to change together.
 */
#include "controlpanel/Wallpaper.h"

#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/ScreenSettings.h"

namespace controlpanel {

namespace {

// The picture characters as code page 852 bytes (the same codes as in 437).
constexpr char horizontal = '\xC4', vertical = '\xB3', topLeft = '\xDA', topRight = '\xBF',
               bottomLeft = '\xC0', bottomRight = '\xD9', teeDown = '\xC2', teeUp = '\xC1',
               block = '\xDB';

// n must not be negative: the cast would turn -1 into a huge length and the string constructor
// would throw.
std::string times(int n, char ch) {
    return std::string(static_cast<std::size_t>(n), ch);
}

void writeAt(ui::Screen& screen, int row, int col, std::string_view bytes) {
    screen.locate(row, col);
    screen.print(bytes);
}

// The names on the Logo picture: our own forms toolkit, the second and third spelt out.
constexpr std::string_view logoNames[3] = {
    "The MORAK text forms toolkit",
    "M O R A K   F O R M S",
    "T O O L K I T",
};

namespace logo {

// inner has to be 34 characters wide. With the two frame characters and the outer spaces that
// gives 38, the width of every logo line, so from column 20 the picture reaches column 57.
std::string framed(std::string_view inner) {
    return std::string(" ") + vertical + std::string(inner) + vertical + " ";
}

std::string blank() {
    return times(38, ' ');
}
std::string top() {
    return std::string(" ") + topLeft + times(34, horizontal) + topRight + " ";
}
std::string bottom() {
    return std::string(" ") + bottomLeft + times(34, horizontal) + bottomRight + " ";
}
std::string empty() {
    return framed(times(34, ' '));
}
std::string bar() {
    return framed(times(7, ' ') + times(20, block) + times(7, ' '));
}
// Seven blanks and three groups of two blocks and seven blanks give 7 + 3 * 9 = 34. The two gaps
// between blocks land on screen columns 31 to 37 and 40 to 46, where draw later puts the coloured
// panes.
std::string pane() {
    std::string inner = times(7, ' ');
    for (int i = 0; i < 3; ++i) {
        inner += times(2, block) + times(7, ' ');
    }
    return framed(inner);
}
std::string name(int i) {
    std::string_view text = logoNames[i];
    // Centres the text, with an odd blank left over going to the right: 21 characters leave 13, so
    // 6 before and 7 after. A text longer than 34 would wrap the unsigned subtraction.
    std::string inner = times(static_cast<int>(34 - text.size()) / 2, ' ') + std::string(text);
    inner.resize(34, ' ');
    return framed(inner);
}

// Gives 21 lines for a height of 25 and 41 for any other height.
std::vector<std::string> lines(int height) {
    std::vector<std::string> out;
    auto add = [&out](int n, const std::string& line) { out.insert(out.end(), n, line); };
    if (height == 25) {
        add(1, top());
        add(1, empty());
        for (int half = 0; half < 2; ++half) {
            add(1, bar());
            add(5, pane());
        }
        add(1, bar());
        add(1, empty());
        for (int i = 0; i < 3; ++i) {
            add(1, name(i));
        }
        add(1, empty());
        add(1, bottom());
        return out;
    }
    add(1, blank());
    add(1, top());
    add(3, empty());
    for (int half = 0; half < 2; ++half) {
        add(2, bar());
        add(8, pane());
    }
    add(2, bar());
    add(2, empty());
    add(1, name(0));
    add(1, empty());
    add(1, name(1));
    add(1, empty());
    add(1, name(2));
    add(5, empty());
    add(1, bottom());
    add(1, blank());
    return out;
}

struct PaneRows {
    int upper, lower;  // first rows; each pane has 5 rows on 25 rows, 8 otherwise
};

// These rows follow from the starting row in draw and the order in lines. On 25 rows the picture
// starts at row 2 with top, empty and bar, so the first pane is at 5, and five pane rows and a bar
// later the second is at 11.
PaneRows paneRows(int height) {
    if (height == 25) {
        return {5, 11};
    }
    return height == 43 ? PaneRows{9, 19} : PaneRows{11, 21};
}

void draw(ui::Screen& screen) {
    const int height = screen.rows();
    screen.color(0, 7);
    // The 41 tall lines fill rows 2 to 42 on a 43-row screen and 4 to 44 on 50 rows.
    int row = height < 50 ? 2 : 4;
    for (const std::string& line : lines(height)) {
        writeAt(screen, row++, 20, line);
    }
    const PaneRows rows = paneRows(height);
    const int count = height == 25 ? 5 : 8;
    struct Pane {
        int firstRow, col, colour;
    };
    const Pane panes[] = {
        {rows.upper, 31, 4}, {rows.upper, 40, 2}, {rows.lower, 31, 1}, {rows.lower, 40, 14}};
    // The panes go on after the lines, because they overwrite the blank gaps that pane() left.
    for (const Pane& pane : panes) {
        screen.color(pane.colour, 7);
        for (int r = pane.firstRow; r < pane.firstRow + count; ++r) {
            writeAt(screen, r, pane.col, times(7, block));
        }
    }
}

}  // namespace logo

namespace bricks {

// ─ six times, then ┬, then nine times seven ─ and a ┬, then five ─: the ┬ stand at 7, 15, ... 79.
std::string line() {
    // The line is 84 characters long, four more than the screen is wide, so that a row starting at
    // offset 4 still gets its full 80.
    std::string out = times(6, horizontal) + teeDown;
    for (int i = 0; i < 9; ++i) {
        out += times(7, horizontal) + teeDown;
    }
    return out + times(5, horizontal);
}

// A row of bricks: the brick line from `from`, and the joints from below in every eighth
// column from `joint`.
void row(ui::Screen& screen, int r, std::size_t from, int joint) {
    writeAt(screen, r, 1, line().substr(from, 80));
    // The upward joints replace plain line characters midway between the downward ones. Offset 0
    // has ┬ at 7, 15, ... and ┴ at 3, 11, ...; offset 4 has them the other way round, so each ┴
    // stands under a ┬ of the row above.
    for (int col = joint; col <= 80; col += 8) {
        writeAt(screen, r, col, std::string(1, teeUp));
    }
}

void draw(ui::Screen& screen) {
    const int height = screen.rows();
    screen.color(0, 4);
    for (int r = 1; r <= height - 1; r += 2) {
        row(screen, r, 0, 3);
        row(screen, r + 1, 4, 7);
    }
    // The loop draws rows in pairs, so an odd height such as 25 or 43 still lacks its last row.
    if (height % 2 == 1) {
        row(screen, height, 0, 3);
    }
}

}  // namespace bricks

namespace window {

struct Line {
    int frame;   // 1, 2 or 3: F1, F2, F3; 0: blanks before the blocks
    int blanks;  // before the blocks, without a frame
    int blocks;
    bool tallOnly;
};

// A framed line is 18 characters of frame and up to 42 blocks. In the lines without a frame,
// blanks and blocks add up to 61, so from column 20 they all end at column 80.
constexpr Line lines[] = {
    {1, 0, 0, false},  {2, 0, 2, false},   {2, 0, 5, false},  {2, 0, 7, true},   {2, 0, 11, false},
    {2, 0, 14, false}, {2, 0, 18, false},  {3, 0, 21, false}, {1, 0, 24, false}, {2, 0, 27, false},
    {2, 0, 30, false}, {2, 0, 32, true},   {2, 0, 35, false}, {2, 0, 37, false}, {2, 0, 40, false},
    {3, 0, 42, false}, {0, 1, 60, false},  {0, 3, 58, false}, {0, 5, 56, false}, {0, 6, 55, false},
    {0, 8, 53, false}, {0, 10, 51, false}, {0, 11, 50, true}, {0, 14, 47, true}, {0, 16, 45, true},
    {0, 19, 42, true},
};

std::string frame(int kind) {
    switch (kind) {
        case 1:
            return std::string(1, topLeft) + times(7, horizontal) + topRight + topLeft +
                   times(7, horizontal) + topRight;
        case 2:
            return std::string(1, vertical) + times(7, block) + vertical + vertical +
                   times(7, block) + vertical;
        case 3:
            return std::string(1, bottomLeft) + times(7, horizontal) + bottomRight + bottomLeft +
                   times(7, horizontal) + bottomRight;
        default:
            return {};
    }
}

void draw(ui::Screen& screen) {
    const int height = screen.rows();
    screen.color(14, 0);
    int row = height == 25 ? 4 : height == 43 ? 10 : 12;
    for (const Line& line : lines) {
        // Six of the 26 lines drop out on 25 rows, and the other 20 fill rows 4 to 23. row
        // advances only for lines written, so no gap is left.
        if (line.tallOnly && height <= 25) {
            continue;
        }
        writeAt(screen, row++, 20,
                frame(line.frame) + times(line.blanks, ' ') + times(line.blocks, block));
    }
}

}  // namespace window

}  // namespace

void DrawPicture(ui::Screen& screen, Picture picture) {
    screen.color(7, 0);
    // The logo and the window cover only part of the screen; what surrounds them comes from this
    // clearing.
    screen.cls();
    switch (picture) {
        case Picture::logo:
            logo::draw(screen);
            break;
        case Picture::bricks:
            bricks::draw(screen);
            break;
        case Picture::window:
            window::draw(screen);
            break;
    }
}

void DrawWallpaper(ui::Application& app, Picture picture) {
    app.hideAll();
    // Lets the hiding take effect before the picture is drawn, so that it does not paint over it
    // afterwards.
    app.doEvents();
    DrawPicture(app.screen(), picture);
    app.setSetting(ui::Setting::desktopPattern, 0);
    app.showAll();
    app.doEvents();
}

}  // namespace controlpanel
