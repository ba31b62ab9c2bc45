#pragma once

#include <string>

#include "ui/forms/ListPage.h"
#include "ui/forms/ListView.h"
#include "ui/forms/Popup.h"

namespace ui {

// A list that shows its chosen line in a field of one row, with an arrow at its right end, and
// drops its lines down in a box of their own, in the application's popup slot: beneath the
// field, above it where the screen has no room below, else on the larger side, scrolling. The
// drop-down list and the drive list are the two kinds; the open list is a page of the list's own
// lines, painted, paged and scrolled as every list is.
//
// Closed, the list's keys move the choice at once (a page is what the open list shows); Alt+Down,
// Alt+Up, F4 or a press on the field opens it. Open, the same keys move the marked line, Enter
// or a click on a line (or a release on one after a drag from the field) chooses it, Esc closes
// it, and a press outside closes it and goes on to what it hits (a press on the field only
// closes). What the two kinds do with the other keys is their Rules.
class DropList : public ListView {
public:
    struct Rules {
        // A single-line frame around the open list, and the window shadow beneath it.
        bool framed = true;
        // Alt+Down, Alt+Up and F4 on the open list choose the marked line; otherwise they close
        // it without choosing.
        bool openingKeysChoose = true;
        // A key the open list does not use closes it and goes on to the window; otherwise only
        // Tab and Shift+Tab do, and the open list keeps every other.
        bool otherKeysClose = true;
    };

    // construction
    DropList(Window& window, std::string name, Rect rect, Rules rules);

    // queries
    [[nodiscard]] bool isOpen() const { return dropped_.isOpen(); }
    // The open list: its marked line and first line shown, and where it stands on the screen.
    [[nodiscard]] const ListPage& droppedPage() const { return page_; }
    [[nodiscard]] int markedLine() const { return page_.index; }
    [[nodiscard]] Rect listRect() const;

    // operations
    void open();
    void close() { dropped_.close(); }

    // Control
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void resetToDesign() override;

protected:
    // A line chosen in the open list, which is closed by then.
    virtual void chosen(int line) = 0;
    [[nodiscard]] int pageRows() const override { return mostLines; }

private:
    class Dropped : public Popup {
    public:
        explicit Dropped(DropList& list) : Popup(list.window()), list_(list) {}
        void paint(Screen& screen, const ScreenSettings& look) const override {
            list_.paintOpen(screen, look);
        }
        bool handleKey(Key key) override { return list_.keyWhileOpen(key); }
        bool handleMouse(const MouseEvent& ev) override { return list_.mouseWhileOpen(ev); }
        void closed() override { list_.invalidate(); }

    private:
        DropList& list_;
    };

    static constexpr int mostLines = 8;  // lines the open list shows before it scrolls

    Rules rules_;
    ListPage page_;                      // the open list
    int pressRow_ = -1, pressCol_ = -1;  // where the last press was, on the screen
    Dropped dropped_;

    [[nodiscard]] Rect linesRect() const;  // the open list inside its frame
    void choose(int line);
    bool keyWhileOpen(Key key);
    bool mouseWhileOpen(const MouseEvent& ev);
    void paintOpen(Screen& screen, const ScreenSettings& look) const;
};

}  // namespace ui
