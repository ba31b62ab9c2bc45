/*
 * Keeps a picker's three lists on one path: a change of drive sets the directory list, and a
 * change of directory sets the file list. DOS errors are caught here, so a disk that cannot be
 * read ends in a message or in a parent directory.
 */
#include "files/PickerLists.h"

#include "catalog/FileNames.h"
#include "dos/DosError.h"
#include "ui/dosforms/DosListing.h"
#include "ui/dosforms/ReportFailure.h"

namespace files {

std::string WithBackslash(std::string_view path) {
    std::string dir(path);
    if (dir.empty() || dir.back() != '\\') {
        dir += '\\';
    }
    return dir;
}

PickerLists::PickerLists(ui::Application& app, const dos::FileSystem& fs, ui::DriveListBox& drive,
                         ui::DirListBox& dir, ui::FileListBox& file)
    : app_(app), drive_(drive), dir_(dir), file_(file) {
    // The filter keeps a reference to fs, which must outlive the file list.
    file_.setPassedOver([&fs](std::string_view in, std::string_view name) {
        return catalog::IsArchiverLink(fs, ui::joinPath(in, name));
    });
}

void PickerLists::DriveChanged() {
    if (settingBack_) {
        return;
    }
    try {
        dir_.setPath(drive_.Drive());
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app_, e, "ERROR");
        // setDrive raises Change, which comes back into DriveChanged; the flag makes that call
        // return at once.
        settingBack_ = true;
        drive_.setDrive(dir_.Path());
        settingBack_ = false;
    }
}

void PickerLists::DirectoryChanged() {
    try {
        file_.setPath(dir_.Path());
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app_, e, "ERROR");
    }
}

void PickerLists::OpenHighlighted() {
    try {
        dir_.setPath(dir_.Text());
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app_, e, "ERROR");
    }
}

void PickerLists::ReadWorkingDirectory() {
    try {
        dir_.Refresh();
        file_.setPath(dir_.Path());
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app_, e, "ERROR");
    }
}

void PickerLists::ReadAnew() {
    std::string path = dir_.Path();
    for (;;) {
        try {
            if (path == dir_.Path()) {
                dir_.Refresh();
            } else {
                dir_.setPath(path);
            }
            break;
        } catch (const dos::DosError&) {
            // Starting at size - 2 skips a root's own backslash. "C:\A\B" is cut to "C:\A", then
            // to "C:\", where up is 2 and the backslash is kept; if that fails too, no backslash
            // is found and the working directory is read.
            const std::size_t up = path.find_last_of('\\', path.size() - 2);
            if (path.size() < 2 || up == std::string::npos) {
                return ReadWorkingDirectory();
            }
            path.resize(up == 2 ? up + 1 : up);
        }
    }
    try {
        if (file_.Path() == dir_.Path()) {
            file_.Refresh();
        } else {
            file_.setPath(dir_.Path());
        }
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app_, e, "ERROR");
    }
}

}  // namespace files
