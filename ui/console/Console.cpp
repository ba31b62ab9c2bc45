/*
 * Turns backend events into keys for screens that read one key at a time; a wheel turn becomes
 * three arrows, one returned at once and two queued for the following calls.
 */
#include "ui/console/Console.h"

#include <variant>

#include "ui/console/Termination.h"

namespace ui {

std::optional<Event> Console::waitEvent(std::int64_t timeoutMs) {
    ThrowIfTerminationRequested();
    std::optional<Event> ev = backend_.waitEvent(timeoutMs);
    // Checked again because a signal may arrive during the wait; even an event just received is
    // then given up.
    ThrowIfTerminationRequested();
    return ev;
}

Key Console::readKey(Wheel wheel) {
    if (!wheelKeys_.empty()) {
        const Key key = wheelKeys_.front();
        wheelKeys_.pop_front();
        return key;
    }
    present();
    for (;;) {
        std::optional<Event> ev = waitEvent(-1);
        if (!ev) {
            continue;
        }
        if (const Key* key = std::get_if<Key>(&*ev)) {
            return *key;
        }
        const MouseEvent* mouse = std::get_if<MouseEvent>(&*ev);
        if (mouse != nullptr && wheel == Wheel::asArrows &&
            (mouse->kind == MouseEvent::Kind::wheelUp ||
             mouse->kind == MouseEvent::Kind::wheelDown)) {
            const Key arrow = mouse->kind == MouseEvent::Kind::wheelUp ? Key::up : Key::down;
            wheelKeys_.assign({arrow, arrow});
            return arrow;
        }
        if (std::holds_alternative<RefusedInput>(*ev)) {
            backend_.bell();
        }
        // The loop goes on waiting after a resize, so the screen has to be presented again here.
        if (std::holds_alternative<ResizeEvent>(*ev)) {
            present();
        }
    }
}

}  // namespace ui
