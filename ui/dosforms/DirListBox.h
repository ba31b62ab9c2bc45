#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "ui/forms/ListView.h"

namespace ui {

// A directory list, as DOS shows one: the open directory's parents from the root down, each a
// step further in, the open directory itself, and its subdirectories one step further still,
// sorted without regard to case. Open directories end in a backslash ("C:\", " MORAK\"); hidden
// ones are not listed; a symbolic link to a directory is a directory. Each line stands for the
// full path of its directory ("C:\MORAK\SRC"): List(i) and Text() give it, and the open
// directory's line is highlighted whenever a path is set. Keys and mouse move the highlight as
// in every list (a letter finds the next directory whose name begins with it); a double click
// on the highlighted line opens it. Enter is left to the window. Change is raised when the path
// becomes another; the design state is the working directory, read by Refresh.
class DirListBox : public ListView {
public:
    // construction
    DirListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs);

    // queries
    // The open directory: "C:\MORAK" (names as the drive spells them), a root as "C:\".
    [[nodiscard]] const std::string& Path() const { return path_; }

    // operations
    // Opens a directory: a full path in any letter case, or a drive ("D:"), which opens that
    // drive's current directory: the working directory on its own drive, the root on any
    // other. A path that cannot be opened throws its DosError ("Path not found", "Disk not
    // ready", ...) and changes nothing.
    void setPath(std::string_view path);
    // Reads the open directory again, keeping the highlight on its directory while it is there.
    void Refresh();

    // Control
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void resetToDesign() override;

protected:
    [[nodiscard]] int itemCount() const override { return static_cast<int>(lines_.size()); }
    [[nodiscard]] std::string_view itemText(int i) const override { return lines_.at(i).path; }
    void paintItem(Canvas& row, int i, bool selected, const ScreenSettings& look) const override;

private:
    struct Line {
        std::string path;
        int level = 0;  // steps below the root
        bool open = false;
        bool hostBytes = false;  // its name: keepsHostBytes
    };

    const dos::FileSystem& fs_;
    std::string designPath_;
    std::string path_;
    std::vector<Line> lines_;

    [[nodiscard]] std::string resolved(std::string_view path) const;
    [[nodiscard]] std::vector<Line> linesOf(const std::string& path) const;
    [[nodiscard]] static std::string_view nameOf(const Line& line);
    // Shows the lines of the open directory with one highlighted, the open one near the top.
    void show(std::vector<Line> lines, int highlight);
};

}  // namespace ui
