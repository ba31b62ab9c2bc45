#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dos/LockWait.h"
#include "ui/console/Console.h"

namespace catalog {

// The Working boxes the operations write over the screen while an archiver runs and its console
// output goes to a file: column 9, rows 3 to 6, 32 columns, in the colours in force (the
// operation sets them; a box sets none). A box stays until a window is shown and repaints.

// Before PKZIP adds the file, and before it removes one.
void ShowAddingBox(ui::Console& console);
void ShowRemovingBox(ui::Console& console);
// A long extraction has a box of its own, in 0 on 7, shown only once it has run a while.
void ShowExtractingBox(ui::Console& console);

// The archiver's progress on the bottom border of the box on the screen: " 42% " in the middle
// of the rule, in the colours in force.
void ShowBoxProgress(ui::Console& console, int percent);

// A wait for a lock that another MORAK (or anyone) holds, MORAK's own or an archiver's: a
// Working box of its own, in 0 on 7, with "Esc gives up" on its bottom border, shown once the
// lock is found taken; Esc gives the wait up, and so does a request to end the program. Other
// keys typed meanwhile are passed over. When the lock comes, what the box covered (the
// operation's own box, say) comes back.
class LockWaitBox : public dos::LockWait {
public:
    explicit LockWaitBox(ui::Console& console) : console_(console) {}

    [[nodiscard]] bool keepWaiting(std::string_view name,
                                   std::chrono::milliseconds waited) override;
    void waitEnded() override;

private:
    static constexpr std::int64_t kLookEveryMs = 100;
    ui::Console& console_;
    // What the box covers, as it was before the box.
    std::vector<ui::Cell> covered_;
    int foreground_ = 0;
    int background_ = 0;
    ui::Screen::CursorState cursor_{};
};

// What an operation shows of its archiver's progress: nothing for the first second, which is
// all most runs take, then each figure heard on the box's bottom border. For a run without a
// box of its own from the start, showBox puts one up with the first figure shown.
class BoxProgress {
public:
    explicit BoxProgress(ui::Console& console, void (*showBox)(ui::Console&) = nullptr)
        : console_(console), showBox_(showBox) {}

    // The archiver starts now.
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Heard(int percent);

private:
    static constexpr std::chrono::seconds kQuietFor{1};
    ui::Console& console_;
    void (*showBox_)(ui::Console&);
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace catalog
