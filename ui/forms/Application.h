#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/ScreenSettings.h"
#include "ui/terminal/Backend.h"
#include "ui/terminal/Console.h"

namespace ui {

class Control;
class Window;
class Timer;

// A window or control looked up by a name that nothing has.
class UnknownName : public std::logic_error {
public:
    explicit UnknownName(const std::string& what) : std::logic_error(what) {}
};

// The forms toolkit's one place of shared state: the screen and its back end, the screen
// settings, the windows and their order, and the event loop.
class Application {
public:
    // construction
    explicit Application(Backend& backend, int rows = 25);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // queries
    [[nodiscard]] Console& console() { return console_; }
    [[nodiscard]] Screen& screen() { return console_.screen(); }
    [[nodiscard]] Backend& backend() { return console_.backend(); }
    [[nodiscard]] const ScreenSettings& settings() const { return settings_; }
    // A window by its name, without regard to case. A name that no window has is a mistake of
    // the program, never of its user: it throws UnknownName.
    [[nodiscard]] Window& window(std::string_view name) const;
    // A control of a window, both by name, as another window reads it; throws UnknownName when
    // either is missing.
    [[nodiscard]] Control& control(std::string_view window, std::string_view control) const;
    // The window that takes the keys: the frontmost shown and enabled one.
    [[nodiscard]] Window* activeWindow() const;
    [[nodiscard]] bool anyVisible() const;
    [[nodiscard]] std::int64_t nowTicks() { return msToTicks(backend().nowMs()); }

    // screen settings: any change repaints every window. Setting the desktop pattern to 0
    // keeps what the screen shows now as the desktop.
    [[nodiscard]] int setting(int index) const { return settings_.get(index); }
    void setSetting(int index, int value);

    // windows
    void hideAll();  // remembers which were shown
    void showAll();
    void invalidate() { invalid_ = true; }
    // Paints the windows now if something changed, and pushes the screen to the terminal.
    void refresh();

    // event loop
    // Dispatches events and timers until a handler throws ProgramExit.
    [[noreturn]] void run();
    // One turn of the loop: waits at most maxWaitMs (negative: until an event or a timer).
    void step(std::int64_t maxWaitMs);
    // Lets pending events run, without waiting.
    void doEvents();

    // sounds
    void errorBeep() { backend().errorBeep(); }
    void bell() { backend().bell(); }

    // toolkit side
    void registerWindow(Window& window);
    void unregisterWindow(Window& window);
    void windowShown(Window& window);
    void windowHidden(Window& window);
    // Hands an event to the window it belongs to. Modal loops (message boxes) read events
    // themselves and never come here, so no timer fires while they wait.
    void dispatch(const Event& ev);
    void fireDueTimers();
    [[nodiscard]] std::int64_t msToNextTimer();

private:
    Console console_;
    ScreenSettings settings_;
    std::vector<Window*> windows_;  // registration order
    std::vector<Window*> zOrder_;   // shown windows, back to front
    std::vector<Window*> hiddenByHideAll_;
    std::vector<Cell> desktopPicture_;
    bool invalid_ = true;
    void paint();
    void paintDesktop();
};

}  // namespace ui
