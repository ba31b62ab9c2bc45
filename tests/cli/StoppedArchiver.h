#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/cli/SmallCatalogue.h"

namespace cli::testing {

// Waits, 30 s at most, until ready says so.
[[nodiscard]] ::testing::AssertionResult WaitFor(const std::function<bool()>& ready,
                                                 const std::string& what);

// One of the installation's helpers replaced by a stand-in that stops a run of MORAK inside
// it, for a test to kill the run there: the stand-in runs its lines before ($real is the real
// program; "echo $! > real.pid" notes one it starts), notes its own process, says it waits and
// waits for ever; its lines after run only if it is let go, which the tests never do.
class StoppedArchiver {
public:
    StoppedArchiver(const SmallCatalogue& catalogue, std::string archiver,
                    const std::string& before, const std::string& after);

    // The stand-in is waiting.
    [[nodiscard]] ::testing::AssertionResult reached() const;
    // PKZIP is writing the archive: its note of an append, or its temporary copy.
    [[nodiscard]] ::testing::AssertionResult pkzipWriting() const;
    // Kills the stand-in and the real program it started, and puts the real helper back.
    void killAndRestore() const;

private:
    void kill(const std::string& pidFile) const;

    const SmallCatalogue& catalogue_;
    std::string archiver_;
};

// A point where a table of kill -9 tests stops a run of MORAK: in which helper, and what that
// stand-in runs before and after its stop (see StoppedArchiver).
struct KillPoint {
    const char* where;
    const char* archiver;  // the stand-in that stops there
    const char* before;    // its lines before the stop ($real is the real program)
    const char* after;     // and after it
    bool filed;            // the run counts as done afterwards
};

// What mends the run killed there: `morak check --repair`, or the recovery of the next start.
enum class Mender { repair, nextStart };

void PrintTo(const std::tuple<KillPoint, Mender>& p, std::ostream* os);

}  // namespace cli::testing
