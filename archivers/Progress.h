#pragma once

#include <string>
#include <utility>
#include <vector>

namespace archivers {

// What a tool is doing at the moment ("opening HRY.ZIP"), so that a failure can say where it
// happened: the one-line reason is this step followed by the failure's standard text. A note
// is what a run that did its work still has to say (the directory could not be synced).
class Progress {
public:
    // queries
    [[nodiscard]] const std::string& step() const { return step_; }
    [[nodiscard]] const std::vector<std::string>& notes() const { return notes_; }

    // operations
    void now(std::string step) { step_ = std::move(step); }
    void note(std::string text) { notes_.push_back(std::move(text)); }

private:
    std::string step_;
    std::vector<std::string> notes_;
};

}  // namespace archivers
