/*
 * Reads keys for direct-output screens and decides when the screen is pushed to the terminal. Both
 * key reads share one loop, which shows the screen, waits for events and sorts out those that are
 * not keys. A wheel turn becomes one arrow returned at once and two queued for the next reads.
 */
#include "ui/console/Console.h"

#include <utility>
#include <variant>

#include "ui/console/Termination.h"

namespace ui {

void Console::present() {
    backend_.present(screen_);
    // Taken after the push, so the interval in presentCanWait runs from its end. Until the first
    // push there is no time, and nothing can wait.
    presentedMs_ = backend_.nowMs();
}

bool Console::presentCanWait() {
    return presentedMs_ && backend_.inputWaiting() &&
           backend_.nowMs() - *presentedMs_ < showAtLeastEveryMs;
}

std::optional<Event> Console::waitEvent(std::int64_t timeoutMs) {
    // Checked on both sides of the wait, so a request made during it is not taken for an ordinary
    // event.
    ThrowIfTerminationRequested();
    std::optional<Event> ev = backend_.waitEvent(timeoutMs);
    ThrowIfTerminationRequested();
    return ev;
}

Key Console::readKey(Wheel wheel) {
    return std::get<Key>(read(wheel, false));
}

std::variant<Key, Paste> Console::readKeyOrPaste() {
    return read(Wheel::ignored, true);
}

std::variant<Key, Paste> Console::read(Wheel wheel, bool takesPaste) {
    // Queued arrows go out before any present, so a turn's three steps reach the terminal as one
    // redraw.
    if (!wheelKeys_.empty()) {
        const Key key = wheelKeys_.front();
        wheelKeys_.pop_front();
        return key;
    }
    if (!presentCanWait()) {
        present();
    }
    for (;;) {
        std::optional<Event> ev = waitEvent(-1);
        if (!ev) {
            continue;
        }
        if (const Key* key = std::get_if<Key>(&*ev)) {
            return *key;
        }
        if (Paste* paste = std::get_if<Paste>(&*ev); paste != nullptr && takesPaste) {
            return std::move(*paste);
        }
        const MouseEvent* mouse = std::get_if<MouseEvent>(&*ev);
        if (mouse != nullptr && wheel == Wheel::asArrows &&
            (mouse->kind == MouseEvent::Kind::wheelUp ||
             mouse->kind == MouseEvent::Kind::wheelDown)) {
            const Key arrow = mouse->kind == MouseEvent::Kind::wheelUp ? Key::up : Key::down;
            wheelKeys_.assign({arrow, arrow});
            return arrow;
        }
        if (std::holds_alternative<RefusedInput>(*ev) || std::holds_alternative<Paste>(*ev)) {
            backend_.bell();
        }
        if (std::holds_alternative<ResizeEvent>(*ev)) {
            present();
        }
    }
}

}  // namespace ui
