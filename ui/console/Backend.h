#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

#include "ui/input/Key.h"
#include "ui/screen/Screen.h"

namespace ui {

// What the DOS machine needs of a terminal: push the screen's changed cells and its cursor,
// read events, ring the bell, and tell the time. The ncurses terminal and the headless one
// for tests are the two implementations.
class Backend {
public:
    virtual ~Backend() = default;

    // Pushes the rows that changed since the last call, and the cursor; then clears the
    // screen's change marks.
    virtual void present(Screen& screen) = 0;
    // The next event, waiting at most timeoutMs (negative: no limit); nothing on timeout.
    [[nodiscard]] virtual std::optional<Event> waitEvent(std::int64_t timeoutMs) = 0;
    // Drops what was typed and not yet read: keys typed while the program was busy, which must
    // never answer a question asked after them.
    virtual void discardTypeahead() = 0;
    // Whether an event can be read at once, without waiting: keys typed ahead, the rest of a
    // paste the terminal did not mark as one.
    [[nodiscard]] virtual bool inputWaiting() { return false; }
    // Names what the screen shows in the terminal's title (UTF-8), where the terminal has one;
    // the title the terminal had comes back at the end, where it keeps a stack of titles.
    virtual void setTitle(std::string_view text) { (void)text; }
    virtual void bell() = 0;
    // The error beep: two ticks of tone (400 Hz then 200 Hz on a PC); a terminal rings its bell
    // for their length.
    virtual void errorBeep() = 0;
    // Ctrl+Z: stops the program as a job of the user's shell and returns once it is continued
    // (fg), the screen shown again as it was. False, doing nothing, where the shell has no job
    // control.
    [[nodiscard]] virtual bool suspend() { return false; }
    // Milliseconds of a monotonic clock.
    [[nodiscard]] virtual std::int64_t nowMs() = 0;
    // The wall-clock date and time, local.
    [[nodiscard]] virtual std::tm localTime() = 0;
    // Milliseconds until the wall clock's second changes: at most a second.
    [[nodiscard]] virtual std::int64_t msToNextSecond() = 0;
    // Milliseconds until its minute changes: at most a minute.
    [[nodiscard]] std::int64_t msToNextMinute() {
        const int now = localTime().tm_sec;
        const int second = now < 59 ? now : 59;  // a leap second ends the minute too
        return msToNextSecond() + static_cast<std::int64_t>(59 - second) * 1000;
    }
};

// The 18.2 Hz clock of the PC that timers count in.
inline constexpr double ticksPerSecond = 1193182.0 / 65536.0;
[[nodiscard]] inline std::int64_t msToTicks(std::int64_t ms) {
    return static_cast<std::int64_t>(static_cast<double>(ms) * ticksPerSecond / 1000.0);
}
[[nodiscard]] inline std::int64_t ticksToMs(std::int64_t ticks) {
    return static_cast<std::int64_t>(static_cast<double>(ticks) * 1000.0 / ticksPerSecond + 0.999);
}

}  // namespace ui
