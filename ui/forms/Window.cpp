/*
 * Ties a window's controls and timers, held by pointer, to its loading, focus, input and painting.
 * Showing loads the window first, which starts the timers, and then settles the focus; unloading
 * may be cancelled and otherwise puts the design back. Keys are offered to shortcuts, then Tab,
 * the focused control, the default button and at last keyLeftOver, while the mouse goes to the
 * frontmost control under it. Event handlers may move the focus or unload the window in the middle
 * of this, so several steps look at the state again after a call.
 */
#include "ui/forms/Window.h"

#include <algorithm>

#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Frame.h"
#include "ui/forms/Timer.h"

namespace ui {

namespace {
// A control's canvas: inside its frame's border when it stands in one, clipped to it.
Canvas canvasFor(const Control& control, const Canvas& client) {
    const Frame* frame = control.container();
    if (frame == nullptr) {
        return client.sub(control.rect());
    }
    // Works from the outermost frame inwards, so a control in a frame within a frame is placed
    // relative to the inner one.
    return canvasFor(*frame, client).sub(frame->interior()).sub(control.rect());
}
}  // namespace

Window::Window(Application& app, std::string name, Rect rect, Border border, std::string caption)
    : app_(app),
      name_(std::move(name)),
      rect_(rect),
      border_(border),
      caption_(std::move(caption)) {
    app_.registerWindow(*this);
}

Window::~Window() {
    app_.unregisterWindow(*this);
}

Rect Window::clientRect() const {
    if (border_ == Border::none) {
        return rect_;
    }
    // One cell goes to the border on each side: 10 rows by 40 columns at (2, 3) leave 8 by 38 at
    // (3, 4). The max keeps a window one cell high from getting a height of -1.
    return {rect_.row + 1, rect_.col + 1, std::max(0, rect_.height - 2),
            std::max(0, rect_.width - 2)};
}

Control* Window::find(std::string_view controlName) const {
    for (Control* c : controls_) {
        if (sameName(c->name(), controlName)) {
            return c;
        }
    }
    return nullptr;
}

void Window::designDone() {
    for (Control* c : controls_) {
        c->keepAsDesign();
    }
    for (Timer* t : timers_) {
        t->keepAsDesign();
    }
}

void Window::load() {
    if (loaded_) {
        return;
    }
    // Set before Form_Load runs, so a load or show called from that handler does not load a second
    // time.
    loaded_ = true;
    enabled_ = true;
    std::int64_t now = app_.nowTicks();
    for (Timer* t : timers_) {
        t->start(now);
    }
    Form_Load();
}

void Window::show() {
    load();
    if (!loaded_) {
        return;  // Form_Load unloaded the window again
    }
    // Read before visible_ is set: showing a visible window again tells the application, but
    // raises no second Form_Activate.
    const bool coming = !visible_;
    visible_ = true;
    app_.windowShown(*this);
    // A focus that is still usable is kept; otherwise the first tab stop gets it, with its
    // GotFocus before Form_Activate.
    if (focused_ == nullptr || !focused_->canTakeFocus()) {
        std::vector<Control*> order = tabOrder(true);
        if (!order.empty()) {
            setFocus(*order.front());
        }
    }
    if (coming) {
        Form_Activate();
    }
}

void Window::hide() {
    visible_ = false;
    app_.windowHidden(*this);
}

bool Window::unload() {
    if (!loaded_) {
        return true;
    }
    bool cancel = false;
    Form_Unload(cancel);
    // A cancelled unload leaves the window loaded and visible, and false tells the caller so.
    if (cancel) {
        return false;
    }
    hide();
    loaded_ = false;
    enabled_ = true;
    focused_ = nullptr;
    // dispatchKey notes this number before it calls handlers and passes it to stillHere. A window
    // unloaded and loaded again within a handler has a new number, though it is loaded as before.
    ++generation_;
    for (Control* c : controls_) {
        c->resetToDesign();
    }
    for (Timer* t : timers_) {
        t->resetToDesign();
    }
    return true;
}

void Window::setEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        app_.invalidate();
    }
}

void Window::setColors(int fore, int back) {
    fg_ = fore;
    bg_ = back;
    app_.invalidate();
}

void Window::setRect(Rect rect) {
    rect_ = rect;
    app_.invalidate();
}

void Window::setCaption(std::string caption) {
    caption_ = std::move(caption);
    app_.invalidate();
}

void Window::setFocus(Control& control) {
    if (focused_ == &control || !control.canTakeFocus()) {
        return;
    }
    Control* old = focused_;
    // Changed before LostFocus runs, so that handler may send the focus elsewhere. The nested call
    // then raises its own events, and the check below keeps GotFocus from a control that has
    // already lost the focus.
    focused_ = &control;
    app_.invalidate();
    if (old != nullptr && old->LostFocus) {
        old->LostFocus();
    }
    if (focused_ == &control && control.GotFocus) {
        control.GotFocus();
    }
}

std::vector<Control*> Window::tabOrder(bool tabStopsOnly) const {
    std::vector<Control*> order;
    for (Control* c : controls_) {
        if (c->canTakeFocus() && (!tabStopsOnly || c->tabStop())) {
            order.push_back(c);
        }
    }
    // A stable sort keeps controls with equal tab indexes in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](Control* a, Control* b) { return a->tabIndex() < b->tabIndex(); });
    return order;
}

void Window::focusNext(bool backwards) {
    std::vector<Control*> order = tabOrder(true);
    if (order.empty()) {
        return;
    }
    auto it = std::find(order.begin(), order.end(), focused_);
    std::size_t n = order.size();
    // When the focus is on none of the stops, the start is chosen so that Tab reaches the first
    // and Shift+Tab the last. With 4 stops, forwards gives (3 + 1) % 4 = 0 and backwards (0 + 4 -
    // 1) % 4 = 3; adding n keeps the unsigned sum from going below zero.
    std::size_t i = it == order.end() ? (backwards ? 0 : n - 1) : std::size_t(it - order.begin());
    std::size_t next = backwards ? (i + n - 1) % n : (i + 1) % n;
    setFocus(*order[next]);
}

void Window::focusAfter(const Control& control) {
    // Takes in controls that cannot have the focus, since the given one may be such a control and
    // still marks the place to start from. The search does not wrap round: with no tab stop after
    // it, the focus stays.
    std::vector<Control*> all(controls_.begin(), controls_.end());
    std::stable_sort(all.begin(), all.end(),
                     [](Control* a, Control* b) { return a->tabIndex() < b->tabIndex(); });
    auto it = std::find(all.begin(), all.end(), &control);
    // As Tab would: a control without a tab stop is passed over (a colour picker's cells but
    // the selected one).
    for (; it != all.end(); ++it) {
        if ((*it)->canTakeFocus() && (*it)->tabStop() && *it != &control) {
            setFocus(**it);
            return;
        }
    }
}

void Window::returnFocus(Control& control) {
    // Neither LostFocus nor GotFocus is raised, and whether the control can take the focus is not
    // asked.
    focused_ = &control;
    app_.invalidate();
}

void Window::addControl(Control& control) {
    control.setTabIndex(static_cast<int>(controls_.size()));
    controls_.push_back(&control);
}

void Window::removeControl(Control& control) {
    std::erase(controls_, &control);
    if (focused_ == &control) {
        focused_ = nullptr;
    }
}

void Window::addTimer(Timer& timer) {
    timers_.push_back(&timer);
}
void Window::removeTimer(Timer& timer) {
    std::erase(timers_, &timer);
}

Control* Window::controlAt(int row, int col) const {
    // The last made stands in front: what a frame holds before the frame.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        // A disabled control counts too: dispatchMouse then drops the action instead of passing it
        // to what lies behind.
        if ((*it)->shown() && (*it)->areaInClient().contains(row, col)) {
            return *it;
        }
    }
    return nullptr;
}

bool Window::dispatchKey(Key key) {
    std::uint64_t gen = generation_;
    // Shortcuts first: a menu bar's F10 and titles, the access keys of the controls.
    for (Control* c : controls_) {
        if (c->shown() && c->usable() && c->handleShortcut(key)) {
            return true;
        }
    }
    // Taken before the focused control is asked, so its KeyDown and handleKey do not see Tab.
    if (key == Key::tab || key == Key::shiftTab) {
        focusNext(key == Key::shiftTab);
        return true;
    }
    // A control disabled or hidden while it had the focus takes no more keys.
    if (Control* c = focused_; c != nullptr && c->canTakeFocus()) {
        if (int code = keyCodeOf(key); code != 0 && c->KeyDown) {
            c->KeyDown(code);
            // When the handler has unloaded the window or moved the focus, the key counts as used
            // and does not reach the newly focused control.
            if (!stillHere(gen) || focused_ != c) {
                return true;
            }
        }
        if (!key.isExtended() && c->KeyPress) {
            int ascii = key.ch;
            c->KeyPress(ascii);
            // The handler may change the code: 0 swallows the key, and 65 in place of 97 types "A"
            // for "a". The changed key is also what the steps further down see.
            if (!stillHere(gen) || focused_ != c || ascii == 0) {
                return true;
            }
            key = Key::character(static_cast<std::uint8_t>(ascii));
        }
        if (c->handleKey(key)) {
            return true;
        }
    }
    if (key == Key::enter && defaultButton_ != nullptr && defaultButton_->shown() &&
        defaultButton_->usable()) {
        defaultButton_->activate();
        return true;
    }
    return keyLeftOver(key);
}

bool Window::dispatchPaste(const Paste& paste) {
    Control* c = focused_;
    return c != nullptr && c->canTakeFocus() && c->handlePaste(paste);
}

void Window::dispatchMouse(const MouseEvent& ev) {
    Rect client = clientRect();
    int row = ev.row - client.row;
    int col = ev.col - client.col;
    Control* c = controlAt(row, col);
    if (c == nullptr || !c->usable()) {
        return;
    }
    if (ev.kind == MouseEvent::Kind::press && c->canTakeFocus()) {
        setFocus(*c);
        // A focus handler may have sent the focus elsewhere; the press is then not delivered.
        if (focused_ != c) {
            return;
        }
    }
    // Read after the focus change, whose handlers may have moved the control.
    Rect at = c->areaInClient();
    c->handleMouse(ev, row - at.row, col - at.col);
}

void Window::paintFrame(Canvas& canvas, const ScreenSettings& look, bool active) const {
    int fg = active ? look[Setting::activeBorderFg] : fg_;
    int bg = active ? look[Setting::activeBorderBg] : bg_;
    canvas.frame({0, 0, rect_.height, rect_.width}, fg, bg);
    if (caption_.empty()) {
        return;
    }
    std::string title = " " + caption_ + " ";
    // Cuts the title to the space between the corners. At a width of 20, "Setup" with its blanks
    // is 7 long and starts at column (20 - 7) / 2 = 6.
    if (static_cast<int>(title.size()) > rect_.width - 2) {
        title.resize(std::max(0, rect_.width - 2));
    }
    int col = (rect_.width - static_cast<int>(title.size())) / 2;
    int tfg = active ? look[Setting::titleBarFg] : fg_;
    int tbg = active ? look[Setting::titleBarBg] : bg_;
    canvas.text(0, col, title, tfg, tbg);
}

void Window::paint(Screen& screen, const ScreenSettings& look, bool active) const {
    Canvas canvas(screen, rect_);
    canvas.fill(U' ', fg_, bg_);
    if (border_ == Border::single) {
        paintFrame(canvas, look, active);
        if (look.on(Setting::windowShadow)) {
            // The shadow falls outside the window's rectangle, so it needs a canvas of the whole
            // screen.
            Canvas(screen, {0, 0, screen.rows(), screen.cols()}).shadow(rect_);
        }
    }
    Canvas client(screen, clientRect());
    // Painted in the order they were added, so later ones cover earlier ones, which matches the
    // backward search in controlAt.
    for (Control* c : controls_) {
        if (c->shown()) {
            Canvas area = canvasFor(*c, client);
            c->paint(area, look);
        }
    }
}

}  // namespace ui
