#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

class Window;

// A timer of a window. Its interval is turned into whole ticks of the 18.2 Hz clock, at least
// one; it runs while its window is loaded and it is enabled. Unloading the window puts its
// interval and Enabled back as the design gave them.
class Timer {
public:
    // construction
    Timer(Window& window, std::string name, int intervalMs, bool enabled = true);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // queries
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Window& window() const { return window_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] std::int64_t intervalTicks() const;
    [[nodiscard]] std::int64_t nextTick() const { return nextTick_; }

    // Whether the timer keeps a clock of the wall clock (see setKeepsTheClock), and whether the
    // clock shows seconds or only minutes.
    [[nodiscard]] bool keepsTheClock() const { return keepsTheClock_; }
    [[nodiscard]] bool showsSeconds() const { return showsSeconds_; }
    // Whether it has fired since it was started.
    [[nodiscard]] bool hasTicked() const { return ticked_; }

    // operations
    void setEnabled(bool enabled);
    void setInterval(int ms) { intervalMs_ = ms; }
    // A timer that shows the wall clock: while the program has nothing else to do, its ticks
    // after the first wait for the clock's next second (its next minute when it shows no
    // seconds), since what it shows changes no sooner, and none wakes the program while its
    // window is hidden; after any event it is due at its own interval again.
    void setKeepsTheClock(bool keeps) { keepsTheClock_ = keeps; }
    void setShowsSeconds(bool shows) { showsSeconds_ = shows; }
    // Due at once: the program's next turn fires it (not while a modal box waits).
    void setDueNow();

    // the Timer event
    std::function<void()> onTimer;

    // toolkit side
    void start(std::int64_t nowTick) {
        nextTick_ = nowTick + intervalTicks();
        ticked_ = false;
    }
    void keepAsDesign() { design_ = {intervalMs_, enabled_}; }
    void resetToDesign() {
        intervalMs_ = design_.intervalMs;
        enabled_ = design_.enabled;
    }
    void fire(std::int64_t nowTick);

private:
    Window& window_;
    std::string name_;
    int intervalMs_;
    bool enabled_;
    std::int64_t nextTick_ = 0;
    bool keepsTheClock_ = false;
    bool showsSeconds_ = true;
    bool ticked_ = false;
    struct Design {
        int intervalMs;
        bool enabled;
    } design_;
};

}  // namespace ui
