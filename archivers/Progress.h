#pragma once

#include <string>
#include <utility>

namespace archivers {

// What a tool is doing at the moment ("opening HRY.ZIP"), so that a failure can say where it
// happened: the one-line reason is this step followed by the failure's standard text.
class Progress {
public:
    // queries
    [[nodiscard]] const std::string& step() const { return step_; }

    // operations
    void now(std::string step) { step_ = std::move(step); }

private:
    std::string step_;
};

}  // namespace archivers
