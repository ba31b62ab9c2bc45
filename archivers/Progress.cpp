#include "archivers/Progress.h"

#include <algorithm>

namespace archivers {

namespace {

constexpr auto sendingInterval = std::chrono::milliseconds(100);

}  // namespace

void Progress::read(std::uint64_t done, std::uint64_t total) {
    if (channel_ == nullptr || !channel_->open()) {
        return;
    }
    // An empty input counts as 100, which avoids dividing by zero. Fractions are cut: 199 of 200
    // gives 99.
    const int percent = total == 0
                            ? 100
                            : static_cast<int>(std::min(100.0, 100.0 * static_cast<double>(done) /
                                                                   static_cast<double>(total)));
    const auto now = std::chrono::steady_clock::now();
    // sentPercent_ is -1 until something is sent, so the first percentage never waits.
    if (percent == sentPercent_ || (sentPercent_ >= 0 && now - sentAt_ < sendingInterval)) {
        return;
    }
    channel_->send("progress " + std::to_string(percent));
    sentPercent_ = percent;
    sentAt_ = now;
}

bool Progress::keepWaiting(std::string_view name, std::chrono::milliseconds waited) {
    if (waited.count() == 0 && channel_ != nullptr) {
        channel_->send("waiting " + std::string(name));
    }
    return lockWait_ == nullptr || lockWait_->keepWaiting(name, waited);
}

void Progress::waitEnded() {
    if (channel_ != nullptr) {
        channel_->send("locked");
    }
    if (lockWait_ != nullptr) {
        lockWait_->waitEnded();
    }
}

}  // namespace archivers
