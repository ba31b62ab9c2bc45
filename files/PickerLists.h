#pragma once

#include <string>
#include <string_view>

#include "dos/FileSystem.h"
#include "ui/dosforms/DirListBox.h"
#include "ui/dosforms/DriveListBox.h"
#include "ui/dosforms/FileListBox.h"
#include "ui/forms/Application.h"

namespace files {

// The directory a picker hands over: its path with one backslash at the end; a root, which
// ends in one already, as it is.
[[nodiscard]] std::string WithBackslash(std::string_view path);

// What the two pickers share: their drive, directory and file lists, kept in step. The drive
// list's drive opens its current directory in the directory list, whose open directory the file
// list shows.
class PickerLists {
public:
    // The file list never offers the archiver links, which are the catalogue's.
    PickerLists(ui::Application& app, const dos::FileSystem& fs, ui::DriveListBox& drive,
                ui::DirListBox& dir, ui::FileListBox& file);

    // Drive1 Change: the directory list opens the chosen drive's current directory. A drive
    // that cannot be read is reported (error beep, its standard text, ERROR) and the drive list
    // goes back to the directory list's drive; the directory list stays where it was.
    void DriveChanged();
    // Dir1 Change: the file list shows the directory list's directory.
    void DirectoryChanged();
    // Enter in Dir1: the highlighted directory opens; one that cannot be read is reported.
    void OpenHighlighted();
    // When the picker loads: the lists read the working directory, where they stand by design.
    void ReadWorkingDirectory();
    // Each time the picker is shown: the lists read anew from the disk, so that what the user
    // sees is what there is. The open directory stays open, or its nearest parent that is
    // still there, and a highlighted line stays highlighted while it is there.
    void ReadAnew();

private:
    ui::Application& app_;
    ui::DriveListBox& drive_;
    ui::DirListBox& dir_;
    ui::FileListBox& file_;
    bool settingBack_ = false;  // the drive list goes back; its Change opens nothing
};

}  // namespace files
