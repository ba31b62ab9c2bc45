#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/dos/FileSystem.h"
#include "ui/forms/ListPage.h"
#include "ui/forms/ListView.h"
#include "ui/forms/Popup.h"

namespace ui {

// A drive list: one line showing the chosen drive ("C: [drive_c]", the last name of the host
// directory the drive stands for), which drops down the list of the mapped drives below itself,
// in the application's popup slot. Closed, Up, Down, PgUp, PgDn, Home, End and a drive's letter
// choose a drive at once; Alt+Down, F4 or a press opens the list. Open, the arrows and letters
// move the highlight, Enter or a release on a line chooses, Esc, Alt+Up or F4 closes without
// choosing, and Tab closes and moves on. Change is raised whenever another drive is chosen,
// by the user or by setDrive; the design state is the working directory's drive.
class DriveListBox : public ListView {
public:
    // construction
    DriveListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs);

    // queries
    // The chosen drive as a path names it: "C:".
    [[nodiscard]] std::string Drive() const;
    [[nodiscard]] bool isDropped() const { return dropDown_.isOpen(); }
    // Where the open list stands: its lines, its highlighted line and first line shown.
    [[nodiscard]] const ListPage& droppedPage() const { return dropped_; }
    // The open list's cells on the screen.
    [[nodiscard]] Rect dropRect() const;

    // operations
    // Chooses the drive that a drive or path names ("D:", "d:\OUT"); one that is not mapped
    // throws "Device unavailable" and changes nothing.
    void setDrive(std::string_view driveOrPath);
    void dropDown();
    void closeUp() { dropDown_.close(); }

    // Control
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void resetToDesign() override;

protected:
    [[nodiscard]] int itemCount() const override { return static_cast<int>(lines_.size()); }
    [[nodiscard]] std::string_view itemText(int i) const override { return lines_.at(i); }

private:
    // The open list of drives.
    class DropDown : public Popup {
    public:
        explicit DropDown(DriveListBox& list) : Popup(list.window()), list_(list) {}
        void paint(Screen& screen, const ScreenSettings& look) const override;
        bool handleKey(Key key) override;
        bool handleMouse(const MouseEvent& ev) override;
        void closed() override;

    private:
        DriveListBox& list_;
    };

    std::vector<char> letters_;
    std::vector<std::string> lines_;
    int designLine_ = -1;
    ListPage dropped_;
    DropDown dropDown_;

    [[nodiscard]] int lineOf(char letter) const;
    // Makes a line the chosen drive; Change when it is another.
    void choose(int line);
    [[nodiscard]] bool keyWhileDropped(Key key);
    void mouseWhileDropped(const MouseEvent& ev);
    void paintDropped(Screen& screen, const ScreenSettings& look) const;
};

}  // namespace ui
