/*
 * Draws the small Working boxes and keeps them up to date while an operation runs or waits. The
 * boxes share one place on the screen, so progress figures and the Esc hint can be written on the
 * bottom border of whichever box is up. LockWaitBox also saves what it covers, in keepWaiting, and
 * puts it back in waitEnded. BoxProgress holds figures back until a run has proved long.
 */
#include "operations/WorkingBox.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ui/console/DoubleFrame.h"
#include "ui/console/Termination.h"

namespace catalog {

namespace {

constexpr int kRow = 3;
constexpr int kColumn = 9;
// Two border columns and 30 characters of text: each line passed to ShowWorkingBox is padded to
// exactly 30.
constexpr int kWidth = 32;

void ShowWorkingBox(ui::Console& console, std::string_view working, std::string_view doing) {
    const std::string inside[] = {std::string(working), std::string(doing)};
    ui::PrintDoubleFrame(console.screen(), kRow, kColumn, inside, true);
    console.present();
}

void ShowOnBottomBorder(ui::Console& console, std::string_view text) {
    ui::Screen& screen = console.screen();
    // The top border is on row 3 and the two texts on rows 4 and 5, so the bottom border is on row
    // 6. The edge is printed anew at its full width, so a short text leaves nothing of a longer
    // one.
    screen.locate(kRow + 3, kColumn);
    screen.print(ui::DoubleFrameEdge(ui::FrameEdge::bottom, kWidth, std::string(text)));
    console.present();
}

}  // namespace

void ShowAddingBox(ui::Console& console) {
    ShowWorkingBox(console, "            Working.          ", "     Adding file to MORAK.    ");
}

void ShowRemovingBox(ui::Console& console) {
    ShowWorkingBox(console, "           Working.           ", "   Removing file from MORAK.  ");
}

// Shown over whatever the screen holds then, in the look of the fields and boxes.
void ShowExtractingBox(ui::Console& console) {
    console.screen().color(0, 7);
    ShowWorkingBox(console, "           Working.           ", "  Extracting file from MORAK. ");
}

void ShowBoxProgress(ui::Console& console, int percent) {
    ShowOnBottomBorder(console, " " + std::to_string(percent) + "% ");
}

bool LockWaitBox::keepWaiting(std::string_view, std::chrono::milliseconds waited) {
    // A wait has to begin with a call whose waited is zero: only that call saves the screen and
    // draws the box, and later ones just look for a key.
    if (waited.count() == 0) {
        ui::Screen& screen = console_.screen();
        covered_.clear();
        // Cells are indexed from 0 while locate counts from 1, so rows 3 to 6 and columns 9 to 40
        // are 2 to 5 and 8 to 39 here. They must be saved before the box is drawn.
        for (int row = kRow - 1; row < kRow + 3; ++row) {
            for (int col = kColumn - 1; col < kColumn - 1 + kWidth; ++col) {
                covered_.push_back(screen.at(row, col));
            }
        }
        foreground_ = screen.foreground();
        background_ = screen.background();
        cursor_ = screen.cursorState();
        screen.color(0, 7);
        ShowWorkingBox(console_, "           Working.           ",
                       "  Waiting for another MORAK.  ");
        ShowOnBottomBorder(console_, " Esc gives up ");
    }
    // A request to end the program gives the wait up, as Esc does: what waited then fails and
    // takes itself back (an archiver's run too), and the program ends at its next wait for the
    // user.
    std::optional<ui::Event> event;
    try {
        event = console_.waitEvent(kLookEveryMs);
    } catch (const ui::Terminated&) {
        return false;
    }
    if (event) {
        const ui::Key* key = std::get_if<ui::Key>(&*event);
        // An event that is not a key keeps the wait going, like any key but Esc.
        return key == nullptr || *key != ui::Key::esc;
    }
    return true;
}

void LockWaitBox::waitEnded() {
    // Empty means that no box is up, so a second call does nothing.
    if (covered_.empty()) {
        return;
    }
    ui::Screen& screen = console_.screen();
    auto cell = covered_.begin();
    for (int row = kRow - 1; row < kRow + 3; ++row) {
        for (int col = kColumn - 1; col < kColumn - 1 + kWidth; ++col) {
            screen.set(row, col, *cell++);
        }
    }
    screen.color(foreground_, background_);
    screen.restoreCursor(cursor_);
    covered_.clear();
    console_.present();
}

void BoxProgress::Heard(int percent) {
    if (std::chrono::steady_clock::now() - start_ < kQuietFor) {
        return;
    }
    if (showBox_ != nullptr) {
        // The pointer is cleared as it is read, so the box is drawn once and later figures change
        // only its border.
        std::exchange(showBox_, nullptr)(console_);
    }
    ShowBoxProgress(console_, percent);
}

}  // namespace catalog
