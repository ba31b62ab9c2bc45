#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archivers/StatusChannel.h"

namespace archivers {

// What a tool is doing at the moment ("opening HRY.ZIP"), so that a failure can say where it
// happened: the one-line reason is this step followed by the failure's standard text (names
// in a step are marked with named(), see Reason.h). A note is what a run that did its work
// still has to say (the directory could not be synced). How much of its input a long step has
// read goes to MORAK's status channel, when there is one.
class Progress {
public:
    // construction
    Progress() = default;
    explicit Progress(const StatusChannel& channel) : channel_(&channel) {}

    // queries
    [[nodiscard]] const std::string& step() const { return step_; }
    [[nodiscard]] const std::vector<std::string>& notes() const { return notes_; }

    // operations
    void now(std::string step) { step_ = std::move(step); }
    void note(std::string text) { notes_.push_back(std::move(text)); }
    // done of total bytes of the input read: "progress P" on the channel when the percentage
    // has changed, at most about ten times a second.
    void read(std::uint64_t done, std::uint64_t total);

private:
    std::string step_;
    std::vector<std::string> notes_;
    const StatusChannel* channel_ = nullptr;
    int sentPercent_ = -1;
    std::chrono::steady_clock::time_point sentAt_{};
};

}  // namespace archivers
