#include "ui/dosforms/DriveListBox.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "codepage/CodePage852.h"
#include "dos/DosError.h"
#include "dos/HostName.h"
#include "ui/dosforms/DosListing.h"

namespace ui {

namespace {

// The last name of the host directory a drive stands for.
[[nodiscard]] std::string labelOf(const std::filesystem::path& root) {
    std::string label = root.filename().string();
    return label.empty() ? root.string() : label;
}

// "C: [drive_c]": the drive and its label, in code page 852 where 852 holds it.
[[nodiscard]] std::string driveLine(char letter, const std::string& label) {
    return std::string{letter, ':'} + " [" + dos::dosNameOf(label) + "]";
}

}  // namespace

DriveListBox::DriveListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs)
    : DropList(window, std::move(name), rect,
               {.framed = false, .openingKeysChoose = false, .otherKeysClose = false}),
      letters_(fs.drives().letters()) {
    for (char letter : letters_) {
        const std::string label = labelOf(*fs.drives().root(letter));
        lines_.push_back(driveLine(letter, label));
        // A label 852 cannot hold keeps the host's bytes, and the whole line is UTF-8 then.
        hostBytes_.push_back(dos::dosNameOf(label) == label && cp852::mayKeepHostBytes(label));
    }
    designLine_ = lineOf(fs.currentDrive());
    setListIndex(designLine_);
}

int DriveListBox::lineOf(char letter) const {
    auto it = std::find(letters_.begin(), letters_.end(), letter);
    return it == letters_.end() ? -1 : static_cast<int>(it - letters_.begin());
}

std::string DriveListBox::Drive() const {
    const int line = ListIndex();
    return line < 0 ? std::string() : std::string{letters_[line], ':'};
}

void DriveListBox::setDrive(std::string_view driveOrPath) {
    const int line = lineOf(driveLetterOf(driveOrPath));
    if (line < 0) {
        throw dos::DosError(dos::ErrorCode::DeviceUnavailable);
    }
    select(line);
}

void DriveListBox::select(int line) {
    if (line == ListIndex()) {
        return;
    }
    DropList::select(line);
    raise(Change);
}

void DriveListBox::resetToDesign() {
    DropList::resetToDesign();
    setListIndex(designLine_);
}

}  // namespace ui
