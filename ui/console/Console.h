#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

#include "ui/console/Backend.h"
#include "ui/input/Key.h"
#include "ui/screen/Screen.h"

namespace ui {

// Thrown to end the program once the exit screen is written; main catches it, restores the
// terminal and leaves the closing lines in it.
struct ProgramExit {
    int status = 0;
};

// The text screen and keyboard of the DOS machine as direct-output screens use them: the
// screen, a blocking key read, the bell and the error beep.
class Console {
public:
    static constexpr std::int64_t showAtLeastEveryMs = 100;

    // construction
    explicit Console(Backend& backend, int rows = 25) : backend_(backend), screen_(rows) {}

    // queries
    [[nodiscard]] Screen& screen() { return screen_; }
    [[nodiscard]] Backend& backend() { return backend_; }

    // operations
    // Pushes what changed to the terminal.
    void present();
    // Whether pushing the screen can wait for the input already there, which would change it
    // again at once: while events wait to be read, unless the screen was last pushed
    // showAtLeastEveryMs ago, so that a long run of keys still shows how it goes.
    [[nodiscard]] bool presentCanWait();
    // The next event, waiting at most timeoutMs (negative: no limit). Every wait for the user
    // goes through here: a termination requested before or during it throws Terminated.
    [[nodiscard]] std::optional<Event> waitEvent(std::int64_t timeoutMs);
    // How a key read takes the mouse wheel: passed over like every mouse action, or as Up or
    // Down three times for each turn (the viewers scroll by it).
    enum class Wheel : std::uint8_t { ignored, asArrows };
    // Waits for one key (a character or an extended key); mouse actions and resizes are
    // passed over, a refused character beeps, and so does a paste, once: it is no key. Presents
    // the screen first unless that can wait.
    [[nodiscard]] Key readKey(Wheel wheel = Wheel::ignored);
    // As readKey, for a field that takes pasted text too.
    [[nodiscard]] std::variant<Key, Paste> readKeyOrPaste();
    void bell() { backend_.bell(); }
    void errorBeep() { backend_.errorBeep(); }

private:
    Backend& backend_;
    Screen screen_;
    std::deque<Key> wheelKeys_;  // the rest of a wheel turn
    std::optional<std::int64_t> presentedMs_;

    [[nodiscard]] std::variant<Key, Paste> read(Wheel wheel, bool takesPaste);
};

}  // namespace ui
