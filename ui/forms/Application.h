#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/console/Backend.h"
#include "ui/console/Console.h"
#include "ui/forms/SavedRegion.h"
#include "ui/forms/ScreenSettings.h"

namespace ui {

class Control;
class Popup;
class Window;
class Timer;

// A window or control looked up by a name that nothing has.
class UnknownName : public std::logic_error {
public:
    explicit UnknownName(const std::string& what) : std::logic_error(what) {}
};

// The forms toolkit's one place of shared state: the screen and its back end, the screen
// settings, the windows and their order, the popup slot, the modal runs and the event loop.
//
// The screen is painted in layers: the desktop and the shown windows (none while direct output
// has the screen), then each modal window over them, the popup over its own window's layer.
// Input goes to the popup first, then to the window that takes the keys: the innermost modal
// window, else the frontmost enabled one. A key that comes while no window can take it (every
// window hidden while a picture is drawn, say) is held for the next window that can, in the
// order it was typed; the mouse is not held. A paste goes to the focused field of that window,
// and beeps where there is none.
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
    // The window that takes the keys: the innermost modal one, else the frontmost shown and
    // enabled one.
    [[nodiscard]] Window* activeWindow() const;
    // Whether a window (not a modal box) is shown.
    [[nodiscard]] bool anyVisible() const;
    [[nodiscard]] std::int64_t nowTicks() { return msToTicks(backend().nowMs()); }

    // screen settings: any change repaints every window. Setting the desktop pattern to 0
    // keeps what the screen shows now as the desktop.
    // By number, as color.ini orders them, or by name.
    [[nodiscard]] int setting(int index) const { return settings_.get(index); }
    [[nodiscard]] int setting(Setting s) const { return settings_[s]; }
    void setSetting(int index, int value);
    void setSetting(Setting s, int value) { setSetting(ScreenSettings::indexOf(s), value); }

    // windows
    // Hides every shown window and remembers them for showAll. With nothing shown it keeps
    // what it remembered, so a flow that hid its own window before hiding all brings back the
    // windows of the first hiding.
    void hideAll();
    void showAll();
    void invalidate() { invalid_ = true; }
    // What the terminal's title says while a window is in front: asked of the window that takes
    // the keys at each refresh; nothing keeps the title as it is (a message box, direct output).
    using TitleOf = std::function<std::optional<std::string>(const Window& active)>;
    void setTitleOf(TitleOf titleOf) { titleOf_ = std::move(titleOf); }
    // Paints the windows now if something changed, and pushes the screen to the terminal.
    void refresh();

    // modal runs
    // Shows the window over everything (windows or direct output) and dispatches to it alone,
    // no timer firing, until endModal() or until the window is hidden or unloaded. Then the
    // window is hidden, and what lay beneath it, the order of the windows and the focus in each
    // are put back. Runs nest.
    void runModal(Window& window);
    // Ends the innermost modal run once its handler returns.
    void endModal();
    [[nodiscard]] bool isModal(const Window& window) const;

    // the popup slot
    [[nodiscard]] Popup* popup() const { return popup_; }
    void openPopup(Popup& popup);  // closes the one open before
    void closePopup(Popup& popup);

    // event loop
    // Dispatches events and timers until a handler throws ProgramExit.
    [[noreturn]] void run();
    // One turn of the loop: paints and pushes the screen unless that can wait for input already
    // there (Console::presentCanWait), then waits at most maxWaitMs (negative: until an event
    // or a timer).
    void step(std::int64_t maxWaitMs);
    // Lets pending events run, without waiting.
    void doEvents();
    // Forgets the keys typed while the program was busy, held or still unread: called before a
    // question whose answer writes or deletes something.
    void discardTypeahead();

    // sounds
    void errorBeep() { backend().errorBeep(); }
    void bell() { backend().bell(); }

    // toolkit side
    void registerWindow(Window& window);
    void unregisterWindow(Window& window);
    void windowShown(Window& window);
    void windowHidden(Window& window);
    // A popup being destroyed leaves the slot without being told.
    void forgetPopup(Popup& popup);
    // Hands an event to the popup or the window it belongs to.
    void dispatch(const Event& ev);
    // Fires the timers that are due; none while a modal run waits.
    void fireDueTimers();
    // How long the loop may sleep before a timer is due (-1: none is): a timer that keeps the
    // clock sleeps on to the wall clock's next second.
    [[nodiscard]] std::int64_t msToNextTimer();

private:
    // What a modal run puts back when it ends.
    struct ModalRun {
        Window* window = nullptr;
        bool ended = false;
        std::vector<Window*> order;                       // the shown windows, back to front
        std::vector<std::pair<Window*, Control*>> focus;  // each window's focused control
    };

    Console console_;
    ScreenSettings settings_;
    std::vector<Window*> windows_;  // registration order
    std::vector<Window*> zOrder_;   // shown windows, back to front
    std::vector<Window*> hiddenByHideAll_;
    std::vector<ModalRun> modal_;  // innermost last
    Popup* popup_ = nullptr;
    std::deque<Key> heldKeys_;
    CellCopy desktopPicture_;
    bool invalid_ = true;
    TitleOf titleOf_;
    std::string title_;  // as last given to the back end

    [[nodiscard]] Window* frontWindow() const;
    void paint();
    void paintDesktop();
    void paintPopupOver(const Window* owner);
    void dispatchMouse(const MouseEvent& ev);
    void dispatchPaste(const Paste& paste);
    // Ctrl+Z at a window that lets the program stop there, with no box and no menu open.
    [[nodiscard]] bool suspendsHere(Key key, const Window& target) const;
    void putBack(const ModalRun& run);
    [[nodiscard]] std::int64_t msToTick(std::int64_t tick);
    void releaseHeldKeys();
    [[nodiscard]] static Rect beneath(const Window& window);
};

}  // namespace ui
