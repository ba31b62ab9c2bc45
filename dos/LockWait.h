#pragma once

#include <chrono>
#include <string_view>

namespace dos {

// How a wait for a lock that another program holds goes. Anyone who may read a catalogue file
// may lock it, and hold it for good: such a wait is shown and can be given up. Asked as soon as
// the lock is found taken and again as long as it stays taken; each answer comes after a short
// wait of its own (a tenth of a second or so). False gives the wait up: the lock is then
// "Permission denied", as a file that another program holds locked is on DOS.
class LockWait {
public:
    virtual ~LockWait() = default;
    // name: the DOS name of what is locked ("HRY.DAT", "." for the directory); waited: how long
    // so far, exactly zero at the first question of a wait.
    [[nodiscard]] virtual bool keepWaiting(std::string_view name,
                                           std::chrono::milliseconds waited) = 0;
    // The lock came after a wait.
    virtual void waitEnded() {}
};

}  // namespace dos
