#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "ui/forms/ListView.h"

namespace ui {

// The attributes whose files a file list shows. A file is shown when every attribute it carries
// is let through; a file carrying none is a normal file. Directories are never shown. On the
// host, every regular file carries the archive attribute, one the user may not write the
// read-only one, a dot file the hidden one, and anything that is neither a regular file nor a
// directory (a FIFO, a socket, a device, a dangling link) the system one.
struct FileAttributes {
    bool normal = true;
    bool readOnly = true;
    bool archive = true;
    bool hidden = false;
    bool system = false;
};

// A file list: the names of the files of one directory that match its pattern and its
// attributes, sorted without regard to case. Nothing is highlighted until the user moves to a
// line (keys and mouse as in every list); Text() is the highlighted name, "" when none is. A
// double click on a line, or below the last one, raises DblClick: with no file there, the window
// hears of it and can say so. Disabled, the list shows its files
// but takes neither the focus nor the mouse, so nothing is ever highlighted. The design state is
// the working directory with the pattern "*.*", read by Refresh.
class FileListBox : public ListView {
public:
    // construction
    FileListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs);

    // queries
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] const std::string& Pattern() const { return pattern_; }
    [[nodiscard]] const FileAttributes& attributes() const { return attributes_; }

    // operations
    // Shows the files of another directory, nothing highlighted. A directory that cannot be
    // read throws its DosError and changes nothing.
    void setPath(std::string_view dir);
    void setPattern(std::string pattern);
    void setAttributes(FileAttributes attributes);
    // Files the list never shows, whatever their attributes: asked of each name with the
    // directory it lies in, from the next reading on. It stays through unloading, as the design
    // gave it.
    void setPassedOver(std::function<bool(std::string_view dir, std::string_view name)> passed);
    // Reads the directory again, keeping the highlight on its file while it is there.
    void Refresh();

    // Control
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void resetToDesign() override;

protected:
    [[nodiscard]] int itemCount() const override { return static_cast<int>(names_.size()); }
    [[nodiscard]] std::string_view itemText(int i) const override { return names_.at(i); }
    void paintItem(Canvas& row, int i, bool selected, const ScreenSettings& look) const override;

private:
    const dos::FileSystem& fs_;
    std::string designPath_;
    std::string path_;
    std::string pattern_ = "*.*";
    FileAttributes attributes_;
    std::function<bool(std::string_view dir, std::string_view name)> passedOver_;
    std::vector<std::string> names_;
    std::vector<bool> hostBytes_;  // of each name: keepsHostBytes

    [[nodiscard]] bool shows(const dos::DirEntry& entry) const;
    [[nodiscard]] std::vector<std::string> namesIn(std::string_view dir) const;
    void show(std::vector<std::string> names, std::string_view highlighted);
};

}  // namespace ui
