/*
 * Keeps a timer's next due tick, set one interval ahead when it is enabled or fires, and stays
 * registered with its window from construction to destruction, so the window must outlive it.
 */
#include "ui/forms/Timer.h"

#include <algorithm>

#include "ui/forms/Application.h"
#include "ui/forms/Window.h"

namespace ui {

Timer::Timer(Window& window, std::string name, int intervalMs, bool enabled)
    : window_(window),
      name_(std::move(name)),
      intervalMs_(intervalMs),
      enabled_(enabled),
      design_{intervalMs, enabled} {
    window_.addTimer(*this);
}

Timer::~Timer() {
    window_.removeTimer(*this);
}

std::int64_t Timer::intervalTicks() const {
    return std::max<std::int64_t>(1, msToTicks(intervalMs_));
}

void Timer::setEnabled(bool enabled) {
    // Enabling a timer that is already enabled does not restart its interval.
    if (enabled && !enabled_) {
        start(window_.app().nowTicks());
    }
    enabled_ = enabled;
}

void Timer::setDueNow() {
    nextTick_ = window_.app().nowTicks();
}

void Timer::fire(std::int64_t nowTick) {
    // Set before the handler runs, so a setDueNow called in it holds.
    nextTick_ = nowTick + intervalTicks();
    ticked_ = true;
    if (onTimer) {
        onTimer();
    }
}

}  // namespace ui
