/*
 * Runs the program's event loop and decides which window gets each key, mouse event and paste, and
 * which timers fire. step releases held keys, repaints when needed, waits for one event,
 * dispatches it and fires due timers; runModal nests a similar loop without timers. Three members
 * share the screen: zOrder_, the visible windows with the front one last; modal_, a stack of boxes
 * above them; and popup_, at most one. A change calls invalidate, and a later refresh paints it.
 * Windows are held by plain pointer, so unregisterWindow must be called before one is gone.
 */
#include "ui/forms/Application.h"

#include <algorithm>
#include <iterator>
#include <variant>

#include "codepage/CodePage852.h"
#include "ui/forms/Canvas.h"
#include "ui/forms/Popup.h"
#include "ui/forms/Timer.h"
#include "ui/forms/Window.h"

namespace ui {

namespace {
template <typename T>
bool holds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

Application::Application(Backend& backend, int rows) : console_(backend, rows) {}

Window& Application::window(std::string_view name) const {
    for (Window* w : windows_) {
        if (sameName(w->name(), name)) {
            return *w;
        }
    }
    throw UnknownName("no window named " + std::string(name));
}

Control& Application::control(std::string_view windowName, std::string_view controlName) const {
    if (Control* c = window(windowName).find(controlName)) {
        return *c;
    }
    throw UnknownName("no control named " + std::string(controlName) + " in " +
                      std::string(windowName));
}

// Searches from the top down and passes over disabled windows, so the result may differ from the
// last window of zOrder_.
Window* Application::frontWindow() const {
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if ((*it)->enabled()) {
            return *it;
        }
    }
    return nullptr;
}

Window* Application::activeWindow() const {
    return modal_.empty() ? frontWindow() : modal_.back().window;
}

bool Application::anyVisible() const {
    return !zOrder_.empty();
}

void Application::setSetting(int index, int value) {
    bool changed = settings_.set(index, static_cast<std::int16_t>(value));
    bool newPicture = settings_.indexOf(Setting::desktopPattern) == index && value == 0;
    // A value set again changes nothing, except that 0 for the pattern still counts as a new
    // picture.
    if (!changed && !newPicture) {
        return;
    }
    // Each wallpaper picture sets the pattern to 0 again: what the screen shows now is the
    // desktop, whatever the pattern was before.
    if (newPicture) {
        desktopPicture_ = CellCopy(screen(), {0, 0, screen().rows(), screen().cols()});
    }
    invalidate();
}

void Application::hideAll() {
    if (zOrder_.empty()) {
        return;
    }
    // A copy, since windowHidden takes windows out of zOrder_. It keeps their order for showAll,
    // and the early return above preserves it when hideAll is called twice.
    hiddenByHideAll_ = zOrder_;
    for (Window* w : hiddenByHideAll_) {
        w->hide();
    }
}

void Application::showAll() {
    std::vector<Window*> again = std::move(hiddenByHideAll_);
    hiddenByHideAll_.clear();
    for (Window* w : again) {
        if (w->loaded()) {
            w->show();
        }
    }
}

void Application::refresh() {
    if (invalid_) {
        // Cleared before painting, so an invalidate made while painting is not lost.
        invalid_ = false;
        paint();
    }
    if (const Window* active = activeWindow(); active != nullptr && titleOf_) {
        if (std::optional<std::string> title = titleOf_(*active); title && *title != title_) {
            title_ = std::move(*title);
            backend().setTitle(title_);
        }
    }
    console_.present();
}

void Application::paintDesktop() {
    Screen& s = screen();
    int pattern = settings_[Setting::desktopPattern];
    // A picture fits only the screen size it was taken at; at another size, pattern 0 fills the
    // desktop with spaces instead.
    if (pattern == 0 && desktopPicture_.area() == Rect{0, 0, s.rows(), s.cols()}) {
        desktopPicture_.putBack(s, false);
        return;
    }
    Canvas canvas(s, {0, 0, s.rows(), s.cols()});
    // The pattern is a character of the code page, as the settings file stores it.
    canvas.fill(cp852::toUnicode(static_cast<std::uint8_t>(pattern == 0 ? ' ' : pattern)),
                settings_[Setting::desktopFg], settings_[Setting::desktopBg]);
}

void Application::paintPopupOver(const Window* owner) {
    if (popup_ != nullptr && &popup_->owner() == owner) {
        popup_->paint(screen(), settings_);
    }
}

void Application::paint() {
    // With every window hidden the screen belongs to direct output, and a modal box stands on
    // what it shows.
    if (!zOrder_.empty()) {
        // What a window over the whole screen covers is not painted first.
        Rect whole{0, 0, screen().rows(), screen().cols()};
        // Finds the topmost window over the whole screen. With A, B and C from back to front and B
        // covering everything, from stands on B, std::prev(from.base()) is B again as a forward
        // iterator, and A is not painted.
        auto from = std::find_if(zOrder_.rbegin(), zOrder_.rend(),
                                 [&](const Window* w) { return w->rect() == whole; });
        if (from == zOrder_.rend()) {
            paintDesktop();
        }
        Window* front = frontWindow();
        for (auto it = from == zOrder_.rend() ? zOrder_.begin() : std::prev(from.base());
             it != zOrder_.end(); ++it) {
            (*it)->paint(screen(), settings_, *it == front);
        }
        // Done after all the windows, because a popup reaches beyond its owner and a window
        // painted later would cover it.
        for (Window* w : zOrder_) {
            paintPopupOver(w);
        }
        screen().showCursor(false);
    }
    for (const ModalRun& run : modal_) {
        if (run.window->visible()) {
            run.window->paint(screen(), settings_, run.window == activeWindow());
            paintPopupOver(run.window);
            screen().showCursor(false);
        }
    }
}

void Application::releaseHeldKeys() {
    while (!heldKeys_.empty() && activeWindow() != nullptr) {
        Key key = heldKeys_.front();
        // Taken off before the dispatch: the key may open a modal box, whose loop calls this
        // method again.
        heldKeys_.pop_front();
        dispatch(key);
    }
}

void Application::step(std::int64_t maxWaitMs) {
    releaseHeldKeys();
    if (!console_.presentCanWait()) {
        refresh();
    }
    std::int64_t timeout = msToNextTimer();
    // A negative value stands for no limit on either side. With a timer 200 ms away, a maximum of
    // 50 waits 50 and a maximum of -1 waits 200.
    if (maxWaitMs >= 0 && (timeout < 0 || maxWaitMs < timeout)) {
        timeout = maxWaitMs;
    }
    if (std::optional<Event> ev = console_.waitEvent(timeout)) {
        dispatch(*ev);
    }
    fireDueTimers();
}

void Application::run() {
    for (;;) {
        step(-1);
    }
}

// Works off the input that is already there without waiting, then paints at once, so a long
// procedure that calls it can show its progress.
void Application::doEvents() {
    releaseHeldKeys();
    while (std::optional<Event> ev = console_.waitEvent(0)) {
        dispatch(*ev);
    }
    fireDueTimers();
    refresh();
}

void Application::discardTypeahead() {
    heldKeys_.clear();
    backend().discardTypeahead();
}

Rect Application::beneath(const Window& window) {
    // The window and its shadow: two columns to the right, one row below.
    Rect r = window.rect();
    return {r.row, r.col, r.height + 1, r.width + 2};
}

void Application::runModal(Window& window) {
    // Brings the screen up to date before the cells under the box are saved.
    refresh();
    ModalRun run;
    run.window = &window;
    run.order = zOrder_;
    for (Window* w : windows_) {
        run.focus.emplace_back(w, w->activeControl());
    }
    {
        SavedRegion under(screen(), beneath(window));
        // Must come before show: windowShown asks isModal, and would otherwise put the box into
        // zOrder_ among the windows.
        modal_.push_back(std::move(run));
        // An index and not a reference, as a nested runModal adds to modal_ while this loop runs.
        std::size_t depth = modal_.size() - 1;
        // However the run ends, the window goes and the run's state comes back.
        struct Ending {
            Application& app;
            Window& window;
            // Runs before under is destroyed, which was declared earlier. The run leaves modal_
            // before putBack, so activeWindow() already gives what lay below the box.
            ~Ending() {
                if (window.visible()) {
                    window.hide();
                }
                ModalRun ended = std::move(app.modal_.back());
                app.modal_.pop_back();
                app.putBack(ended);
            }
        } ending{*this, window};
        window.show();
        // Ended by endModal or by hiding the box; no timer is fired or waited for here.
        while (!modal_[depth].ended && window.visible()) {
            releaseHeldKeys();
            if (!console_.presentCanWait()) {
                refresh();
            }
            if (std::optional<Event> ev = console_.waitEvent(-1)) {
                dispatch(*ev);
            }
        }
    }
    refresh();
}

// If the order was A, B, C and is now C, A, D, the result is A, C, D: windows no longer shown drop
// out, and those shown during the run go on top.
void Application::putBack(const ModalRun& run) {
    std::vector<Window*> order;
    for (Window* w : run.order) {
        if (holds(zOrder_, w)) {
            order.push_back(w);
        }
    }
    for (Window* w : zOrder_) {
        if (!holds(order, w)) {
            order.push_back(w);
        }
    }
    zOrder_ = std::move(order);
    for (const auto& [w, c] : run.focus) {
        // Whether c still belongs to the window is settled by comparing pointers before c is used,
        // since the run may have removed it.
        if (c != nullptr && w->loaded() && w->activeControl() != c && holds(w->controls(), c) &&
            c->canTakeFocus()) {
            w->returnFocus(*c);
        }
    }
    invalidate();
}

void Application::endModal() {
    if (!modal_.empty()) {
        // Only the innermost run is marked; its loop notices once the current dispatch returns.
        modal_.back().ended = true;
    }
}

bool Application::isModal(const Window& window) const {
    return std::any_of(modal_.begin(), modal_.end(),
                       [&](const ModalRun& run) { return run.window == &window; });
}

void Application::openPopup(Popup& popup) {
    if (popup_ == &popup) {
        return;
    }
    if (popup_ != nullptr) {
        closePopup(*popup_);
    }
    popup_ = &popup;
    invalidate();
}

void Application::closePopup(Popup& popup) {
    if (popup_ != &popup) {
        return;
    }
    // Cleared before closed() is called, so that the popup's own code finds none open and may open
    // another.
    popup_ = nullptr;
    invalidate();
    popup.closed();
}

void Application::forgetPopup(Popup& popup) {
    if (popup_ == &popup) {
        popup_ = nullptr;
        invalidate();
    }
}

void Application::dispatch(const Event& ev) {
    if (const Key* key = std::get_if<Key>(&ev)) {
        Window* target = activeWindow();
        if (target == nullptr) {
            // With no active window the key waits for one; releaseHeldKeys sends it on later.
            heldKeys_.push_back(*key);
            return;
        }
        if (popup_ != nullptr && &popup_->owner() == target && popup_->handleKey(*key)) {
            return;
        }
        // When the backend declines to suspend, Ctrl+Z goes to the window as an ordinary key.
        if (suspendsHere(*key, *target) && backend().suspend()) {
            return;
        }
        target->dispatchKey(*key);
    } else if (const MouseEvent* mouse = std::get_if<MouseEvent>(&ev)) {
        dispatchMouse(*mouse);
    } else if (const Paste* paste = std::get_if<Paste>(&ev)) {
        dispatchPaste(*paste);
    } else if (std::holds_alternative<RefusedInput>(ev)) {
        bell();
    } else if (std::holds_alternative<ResizeEvent>(ev)) {
        screen().markAllChanged();
    }
}

// Only a field takes a paste: nowhere else may pasted text answer a question, press a button
// or choose a line, and a paste with no field to take it beeps once.
void Application::dispatchPaste(const Paste& paste) {
    Window* target = activeWindow();
    const bool popupOpen = popup_ != nullptr && target != nullptr && &popup_->owner() == target;
    if (target == nullptr || popupOpen || !target->dispatchPaste(paste)) {
        bell();
    }
}

bool Application::suspendsHere(Key key, const Window& target) const {
    constexpr Key ctrlZ = Key::character(26);
    return key == ctrlZ && modal_.empty() && popup_ == nullptr && target.suspendable();
}

void Application::dispatchMouse(const MouseEvent& ev) {
    Window* target = activeWindow();
    // An open popup reaches beyond its window: it sees the mouse first, anywhere.
    if (popup_ != nullptr && &popup_->owner() == target && popup_->handleMouse(ev)) {
        return;
    }
    if (!modal_.empty()) {
        // target is not null here, as activeWindow takes it from modal_. Events outside the box
        // are dropped.
        if (target->rect().contains(ev.row, ev.col)) {
            target->dispatchMouse(ev);
        }
        return;
    }
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if ((*it)->rect().contains(ev.row, ev.col)) {
            // A disabled window still covers what is below it: the search stops there and the
            // event is dropped.
            if ((*it)->enabled()) {
                (*it)->dispatchMouse(ev);
            }
            break;
        }
    }
}

std::int64_t Application::msToNextTimer() {
    std::int64_t next = -1;
    for (Window* w : windows_) {
        if (!w->loaded()) {
            continue;
        }
        for (Timer* t : w->timers()) {
            if (!t->enabled()) {
                continue;
            }
            std::int64_t wait = msToTick(t->nextTick());
            // What a clock shows changes only with the second or minute: with its tick due in 55
            // ms and the next second in 400 ms, the wait is 400. Its first tick is not put off.
            if (t->keepsTheClock() && t->hasTicked()) {
                if (!w->visible()) {
                    continue;  // a clock nobody sees changes nothing
                }
                wait = std::max(wait, t->showsSeconds() ? backend().msToNextSecond()
                                                        : backend().msToNextMinute());
            }
            if (next < 0 || wait < next) {
                next = wait;
            }
        }
    }
    return next;
}

std::int64_t Application::msToTick(std::int64_t tick) {
    // ticksToMs rounds, and may give a moment still in the tick before: waiting for that would
    // end before the timer is due, again and again.
    std::int64_t due = ticksToMs(tick);
    while (msToTicks(due) < tick) {
        ++due;
    }
    // A moment already past gives 0; a negative wait would read as no timer at all.
    return std::max<std::int64_t>(0, due - backend().nowMs());
}

void Application::fireDueTimers() {
    if (!modal_.empty()) {
        return;  // a modal box holds the program until it is answered
    }
    std::int64_t now = nowTicks();
    // A handler may load or unload windows: walk a copy.
    std::vector<Timer*> due;
    for (Window* w : windows_) {
        if (!w->loaded()) {
            continue;
        }
        for (Timer* t : w->timers()) {
            if (t->enabled() && t->nextTick() <= now) {
                due.push_back(t);
            }
        }
    }
    for (Timer* t : due) {
        // Asked again because an earlier handler may have unloaded the window, switched the timer
        // off or moved its next tick.
        if (t->window().loaded() && t->enabled() && t->nextTick() <= now) {
            t->fire(now);
        }
    }
}

void Application::registerWindow(Window& window) {
    windows_.push_back(&window);
}

void Application::unregisterWindow(Window& window) {
    // The pointer must leave the lists that are walked later: showAll and putBack would otherwise
    // use a window that is gone.
    std::erase(windows_, &window);
    std::erase(zOrder_, &window);
    std::erase(hiddenByHideAll_, &window);
    for (ModalRun& run : modal_) {
        std::erase(run.order, &window);
        std::erase_if(run.focus, [&](const auto& entry) { return entry.first == &window; });
    }
    if (popup_ != nullptr && &popup_->owner() == &window) {
        popup_ = nullptr;
    }
}

void Application::windowShown(Window& window) {
    invalidate();
    if (isModal(window)) {
        std::erase(zOrder_, &window);  // a shown window run modally leaves the windows' layer
        return;
    }
    // A popup belongs to the window in front; a box over it leaves it open.
    if (popup_ != nullptr && &popup_->owner() != &window) {
        closePopup(*popup_);
    }
    // Removed first, so that a window already shown moves to the front and is not listed twice.
    std::erase(zOrder_, &window);
    zOrder_.push_back(&window);
}

void Application::windowHidden(Window& window) {
    // Settled before the erase below. A modal box is not in zOrder_, so hiding one does not
    // repaint the desktop.
    const bool lastShown = zOrder_.size() == 1 && zOrder_.front() == &window;
    std::erase(zOrder_, &window);
    // The screen passes to direct output, and whatever comes first (a box, a notice) stands on
    // the desktop, never on the window just hidden.
    if (lastShown) {
        paintDesktop();
    }
    if (popup_ != nullptr && &popup_->owner() == &window) {
        closePopup(*popup_);
    }
    invalidate();
}

}  // namespace ui
