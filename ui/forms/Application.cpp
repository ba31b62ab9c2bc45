#include "ui/forms/Application.h"

#include <algorithm>
#include <variant>

#include "ui/codepage/CodePage852.h"
#include "ui/forms/Canvas.h"
#include "ui/forms/MenuBar.h"
#include "ui/forms/Timer.h"
#include "ui/forms/Window.h"

namespace ui {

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

Window* Application::activeWindow() const {
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if ((*it)->enabled()) {
            return *it;
        }
    }
    return nullptr;
}

bool Application::anyVisible() const {
    return !zOrder_.empty();
}

void Application::setSetting(int index, int value) {
    bool changed = settings_.set(index, static_cast<std::int16_t>(value));
    bool newPicture = index == static_cast<int>(Setting::desktopPattern) && value == 0;
    if (!changed && !newPicture) {
        return;
    }
    // Each wallpaper picture sets the pattern to 0 again: what the screen shows now is the
    // desktop, whatever the pattern was before.
    if (newPicture) {
        const Screen& s = screen();
        desktopPicture_.resize(static_cast<std::size_t>(s.rows() * s.cols()));
        for (int r = 0; r < s.rows(); ++r) {
            for (int c = 0; c < s.cols(); ++c) {
                desktopPicture_[r * s.cols() + c] = s.at(r, c);
            }
        }
    }
    invalidate();
}

void Application::hideAll() {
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
        invalid_ = false;
        paint();
    }
    console_.present();
}

void Application::paintDesktop() {
    Screen& s = screen();
    int pattern = settings_[Setting::desktopPattern];
    if (pattern == 0 && desktopPicture_.size() == static_cast<std::size_t>(s.rows() * s.cols())) {
        for (int r = 0; r < s.rows(); ++r) {
            for (int c = 0; c < s.cols(); ++c) {
                s.set(r, c, desktopPicture_[r * s.cols() + c]);
            }
        }
        return;
    }
    Canvas canvas(s, {0, 0, s.rows(), s.cols()});
    // The pattern is a character of the code page, as the settings file stores it.
    canvas.fill(cp852::toUnicode(static_cast<std::uint8_t>(pattern == 0 ? ' ' : pattern)),
                settings_[Setting::desktopFg], settings_[Setting::desktopBg]);
}

void Application::paint() {
    // With every window hidden the screen belongs to direct output.
    if (zOrder_.empty()) {
        return;
    }
    paintDesktop();
    Window* active = activeWindow();
    for (Window* w : zOrder_) {
        w->paint(screen(), settings_, w == active);
    }
    screen().showCursor(false);
}

void Application::step(std::int64_t maxWaitMs) {
    refresh();
    std::int64_t timeout = msToNextTimer();
    if (maxWaitMs >= 0 && (timeout < 0 || maxWaitMs < timeout)) {
        timeout = maxWaitMs;
    }
    if (std::optional<Event> ev = backend().waitEvent(timeout)) {
        dispatch(*ev);
    }
    fireDueTimers();
}

void Application::run() {
    for (;;) {
        step(-1);
    }
}

void Application::doEvents() {
    while (std::optional<Event> ev = backend().waitEvent(0)) {
        dispatch(*ev);
    }
    fireDueTimers();
    refresh();
}

void Application::dispatch(const Event& ev) {
    if (const Key* key = std::get_if<Key>(&ev)) {
        if (Window* w = activeWindow()) {
            w->dispatchKey(*key);
        }
    } else if (const MouseEvent* mouse = std::get_if<MouseEvent>(&ev)) {
        // An open menu reaches below its window: it sees the mouse first.
        Window* active = activeWindow();
        if (active != nullptr && active->menuBar() != nullptr && active->menuBar()->isActive()) {
            active->dispatchMouse(*mouse);
            return;
        }
        for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
            if ((*it)->rect().contains(mouse->row, mouse->col)) {
                if ((*it)->enabled()) {
                    (*it)->dispatchMouse(*mouse);
                }
                break;
            }
        }
    } else if (std::holds_alternative<RefusedInput>(ev)) {
        bell();
    } else if (std::holds_alternative<ResizeEvent>(ev)) {
        screen().markAllChanged();
    }
}

std::int64_t Application::msToNextTimer() {
    std::int64_t next = -1;
    for (Window* w : windows_) {
        if (!w->loaded()) {
            continue;
        }
        for (Timer* t : w->timers()) {
            if (t->enabled() && (next < 0 || t->nextTick() < next)) {
                next = t->nextTick();
            }
        }
    }
    if (next < 0) {
        return -1;
    }
    // ticksToMs rounds, and may give a moment still in the tick before: waiting for that would
    // end before the timer is due, again and again.
    std::int64_t due = ticksToMs(next);
    while (msToTicks(due) < next) {
        ++due;
    }
    return std::max<std::int64_t>(0, due - backend().nowMs());
}

void Application::fireDueTimers() {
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
        if (t->window().loaded() && t->enabled() && t->nextTick() <= now) {
            t->fire(now);
        }
    }
}

void Application::registerWindow(Window& window) {
    windows_.push_back(&window);
}

void Application::unregisterWindow(Window& window) {
    std::erase(windows_, &window);
    std::erase(zOrder_, &window);
    std::erase(hiddenByHideAll_, &window);
}

void Application::windowShown(Window& window) {
    std::erase(zOrder_, &window);
    zOrder_.push_back(&window);
    invalidate();
}

void Application::windowHidden(Window& window) {
    std::erase(zOrder_, &window);
    invalidate();
}

}  // namespace ui
