#pragma once

#include <vector>

#include "ui/forms/Canvas.h"
#include "ui/screen/Screen.h"

namespace ui {

// The cells of a rectangle of the screen and the cursor, as they were when copied. A rectangle
// whose edge would cut a wide character in half takes in the whole character, so putting the
// copy back never leaves half a character behind.
class CellCopy {
public:
    // construction
    CellCopy() = default;
    CellCopy(const Screen& screen, Rect area);

    // queries
    [[nodiscard]] const Rect& area() const { return area_; }  // clipped to the screen

    // operations
    // Puts the cells back; the cursor too unless told otherwise.
    void putBack(Screen& screen, bool withCursor = true) const;

private:
    Rect area_;
    std::vector<Cell> cells_;
    Screen::CursorState cursor_{1, 1, false, {}};
};

// What lay beneath a box, put back when the box goes, whichever way it goes (an answer, an
// exception): the cells of the rectangle and the cursor.
class SavedRegion {
public:
    // construction
    SavedRegion(Screen& screen, Rect area) : screen_(screen), copy_(screen, area) {}
    ~SavedRegion() { copy_.putBack(screen_); }
    SavedRegion(const SavedRegion&) = delete;
    SavedRegion& operator=(const SavedRegion&) = delete;

    // queries
    [[nodiscard]] const Rect& area() const { return copy_.area(); }

private:
    Screen& screen_;
    CellCopy copy_;
};

}  // namespace ui
