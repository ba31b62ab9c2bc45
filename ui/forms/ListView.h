#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/forms/Control.h"
#include "ui/forms/ListPage.h"

namespace ui {

// What every list control shares: the selection and the page, the scroll bar, the keys (Up,
// Down, PgUp, PgDn, Home, End, and a letter for the next line that begins with it, by the
// collation), the mouse (a press selects, a double click on the selected line raises
// DblClick, the wheel and the scroll bar scroll without selecting) and the painting of the
// lines. A list only says how many lines it has and what each reads; ListBox keeps its own,
// the drive, directory and file lists read theirs from the drive.
class ListView : public Control {
public:
    // construction
    ListView(Window& window, std::string name, Rect rect);

    // queries
    [[nodiscard]] int ListCount() const { return itemCount(); }
    [[nodiscard]] int ListIndex() const { return index_; }
    [[nodiscard]] int TopIndex() const { return top_; }
    // Line i; throws std::out_of_range when there is none.
    [[nodiscard]] std::string List(int i) const;
    // The selected line, or "" when none is selected.
    [[nodiscard]] std::string Text() const;

    // operations
    // -1 selects nothing; a line that does not exist changes nothing. Raises Click, as a
    // selection by the user does.
    void setListIndex(int i);
    void setTopIndex(int top);

    // Control
    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;

protected:
    // the lines, as the list has them
    [[nodiscard]] virtual int itemCount() const = 0;
    [[nodiscard]] virtual std::string_view itemText(int i) const = 0;
    // One line into a canvas of one row: its text from the left, the selected line in reversed
    // colours, the lines of a disabled list in the Disabled Items colour. A list that shows more
    // of a line (a directory's indentation) paints its own.
    virtual void paintItem(Canvas& row, int i, bool selected, const ScreenSettings& look) const;
    // Whether line i is a host's name in its own UTF-8 bytes (one code page 852 cannot hold),
    // shown as its characters; lines are 852 text otherwise.
    [[nodiscard]] virtual bool lineKeepsHostBytes(int i) const {
        (void)i;
        return false;
    }

    // The lines of a page, each by paintItem, and the scroll bar when the page needs one: the
    // list itself, and the open list of a drop-down one.
    void paintPage(Canvas& canvas, const ListPage& page, const ScreenSettings& look) const;

    // For the list when its lines change, so the selection stays on its line.
    void lineInsertedAtOrBeforeSelection() { ++index_; }
    void lineRemoved(int i);
    void linesCleared();

    [[nodiscard]] ListPage page() const;
    // Whether a key is one of a list's own: a moving key or a character to search for.
    [[nodiscard]] static bool isListKey(Key key);
    // The line such a key moves to on a page; nothing when no line does.
    [[nodiscard]] std::optional<int> lineForKey(Key key, const ListPage& page) const;
    // The lines PgUp and PgDn move over: the list's own rows.
    [[nodiscard]] virtual int pageRows() const { return rect().height; }
    // A line the user chose (a key, the mouse): scrolls to it and raises Click when it changes.
    virtual void select(int i);

private:
    int index_ = -1;
    int top_ = 0;
};

}  // namespace ui
