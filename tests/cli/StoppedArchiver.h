#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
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

}  // namespace cli::testing
