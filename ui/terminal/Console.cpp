/*
 * Brackets each wait on the backend with a termination check, and builds on it a blocking key read
 * that first presents the screen, sounds the bell for refused input and presents again after a
 * resize.
 */
#include "ui/terminal/Console.h"

#include <variant>

#include "ui/terminal/Termination.h"

namespace ui {

std::optional<Event> Console::waitEvent(std::int64_t timeoutMs) {
    ThrowIfTerminationRequested();
    std::optional<Event> ev = backend_.waitEvent(timeoutMs);
    // Looks again because a request can arrive while the wait blocks.
    ThrowIfTerminationRequested();
    return ev;
}

Key Console::readKey() {
    present();
    for (;;) {
        std::optional<Event> ev = waitEvent(-1);
        if (!ev) {
            continue;
        }
        if (const Key* key = std::get_if<Key>(&*ev)) {
            return *key;
        }
        if (std::holds_alternative<RefusedInput>(*ev)) {
            backend_.bell();
        }
        if (std::holds_alternative<ResizeEvent>(*ev)) {
            present();
        }
    }
}

}  // namespace ui
