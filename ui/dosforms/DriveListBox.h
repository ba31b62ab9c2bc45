#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "ui/forms/DropList.h"

namespace ui {

// A drive list: one line showing the chosen drive ("C: [drive_c]", the last name of the host
// directory the drive stands for), which drops down the list of the mapped drives below itself.
// Closed, Up, Down, PgUp, PgDn, Home, End and a drive's letter choose a drive at once; Alt+Down,
// F4 or a press opens the list. Open, the arrows and letters move the highlight, Enter or a
// click on a line chooses, Esc, Alt+Up, Alt+Down or F4 closes without choosing, Tab closes and
// moves on, and the list keeps every other key. Change is raised whenever another drive is
// chosen, by the user or by setDrive; the design state is the working directory's drive.
class DriveListBox : public DropList {
public:
    // construction
    DriveListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs);

    // queries
    // The chosen drive as a path names it: "C:".
    [[nodiscard]] std::string Drive() const;

    // operations
    // Chooses the drive that a drive or path names ("D:", "d:\OUT"); one that is not mapped
    // throws "Device unavailable" and changes nothing.
    void setDrive(std::string_view driveOrPath);

    // Control
    void resetToDesign() override;

protected:
    [[nodiscard]] int itemCount() const override { return static_cast<int>(lines_.size()); }
    [[nodiscard]] std::string_view itemText(int i) const override { return lines_.at(i); }
    [[nodiscard]] bool lineKeepsHostBytes(int i) const override { return hostBytes_.at(i); }
    // Another drive raises Change.
    void select(int line) override;
    void chosen(int line) override { select(line); }

private:
    std::vector<char> letters_;
    std::vector<std::string> lines_;
    std::vector<bool> hostBytes_;
    int designLine_ = -1;

    [[nodiscard]] int lineOf(char letter) const;
};

}  // namespace ui
