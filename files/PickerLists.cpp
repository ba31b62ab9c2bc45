#include "files/PickerLists.h"

#include "ui/dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"

namespace files {

std::string WithBackslash(std::string_view path) {
    std::string dir(path);
    if (dir.empty() || dir.back() != '\\') {
        dir += '\\';
    }
    return dir;
}

void PickerLists::DriveChanged() {
    if (settingBack_) {
        return;
    }
    try {
        dir_.setPath(drive_.Drive());
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app_, e, "ERROR");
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

void PickerLists::ReadAgain() {
    try {
        dir_.Refresh();
        file_.Refresh();
    } catch (const dos::DosError&) {
        // Left as they were: opening the directory again says what is wrong with it.
    }
}

}  // namespace files
