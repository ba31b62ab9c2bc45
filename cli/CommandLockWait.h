#pragma once

#include <chrono>
#include <string_view>

#include "cli/Output.h"
#include "dos/LockWait.h"

namespace cli {

// How long a command waits for a lock that another run holds before it gives up; its --help
// says so.
inline constexpr std::chrono::seconds kLockPatience{60};

// A wait for a lock on the command line: a line on standard error once it begins, and given up
// after the patience, or at once when SIGINT, SIGTERM or SIGHUP comes while the command holds
// them, so that the signal takes effect as soon as the command lets it through.
class CommandLockWait : public dos::LockWait {
public:
    explicit CommandLockWait(Output& err, std::chrono::milliseconds patience = kLockPatience)
        : err_(err), patience_(patience) {}

    [[nodiscard]] bool keepWaiting(std::string_view name,
                                   std::chrono::milliseconds waited) override;

private:
    void say(const std::string& line);

    Output& err_;
    std::chrono::milliseconds patience_;
};

}  // namespace cli
