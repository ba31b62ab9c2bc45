#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/forms/Control.h"
#include "ui/forms/LineList.h"
#include "ui/forms/ListPage.h"
#include "ui/forms/Popup.h"

namespace ui {

// A field that shows the chosen line of a list, with an arrow at its right end; the list itself
// opens beneath the field (above it where the screen has no room below) in the application's
// popup slot.
//
// Closed, the arrows, PgUp, PgDn, Home, End and a line's first letter move the choice at once,
// each move raising Click. Alt+Down, Alt+Up or F4 opens the list, as a press on the field does.
// Open, the same keys move the marked line; Enter, F4, Alt+Down or Alt+Up chooses it, as a
// click on a line (or a release on one after a drag from the field) does; Esc or a press
// outside closes it without choosing; Tab closes it and moves on. Choosing closes the list, then
// sets ListIndex, which raises Click. The focused field shows its text in reversed colours.
class DropDownList : public Control {
public:
    // construction
    DropDownList(Window& window, std::string name, Rect rect);

    // queries
    [[nodiscard]] int ListCount() const { return items_.size(); }
    [[nodiscard]] int ListIndex() const { return index_; }
    // Line i; throws std::out_of_range when there is none.
    [[nodiscard]] std::string List(int i) const;
    // The chosen line, or "" when none is chosen.
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] bool isOpen() const { return dropped_.isOpen(); }
    // The line marked in the open list, and where the open list stands on the screen.
    [[nodiscard]] int markedLine() const { return page_.index; }
    [[nodiscard]] Rect listRect() const;

    // operations
    void AddItem(std::string item);
    void RemoveItem(int i);
    void Clear();
    // -1 chooses nothing; a line that does not exist changes nothing. Raises Click, also when
    // the line was already chosen.
    void setListIndex(int i);
    void open();
    void close();

    // Control
    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void resetToDesign() override;

private:
    // The open list in the popup slot.
    class Dropped : public Popup {
    public:
        explicit Dropped(DropDownList& list) : Popup(list.window()), list_(list) {}
        void paint(Screen& screen, const ScreenSettings& look) const override {
            list_.paintList(screen, look);
        }
        bool handleKey(Key key) override { return list_.keyWhileOpen(key); }
        bool handleMouse(const MouseEvent& ev) override { return list_.mouseWhileOpen(ev); }
        void closed() override { list_.invalidate(); }

    private:
        DropDownList& list_;
    };

    static constexpr int mostLines = 8;  // lines the open list shows before it scrolls

    LineList items_;
    int index_ = -1;
    ListPage page_;  // the open list: its marked line and its first line on the page
    int pressRow_ = -1, pressCol_ = -1;  // where the last press was, on the screen
    Dropped dropped_;

    void choose(int line);
    // The line a key moves to from `from` in a list of `rows` a page; nothing for other keys.
    [[nodiscard]] std::optional<int> lineForKey(Key key, int from, int rows) const;
    bool keyWhileOpen(Key key);
    bool mouseWhileOpen(const MouseEvent& ev);
    void paintList(Screen& screen, const ScreenSettings& look) const;
};

}  // namespace ui
