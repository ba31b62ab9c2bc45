/*
 * Runs a command, or the check of one group, inside the test process against a small catalogue, so
 * that a test can compare values directly.
 */
#include "tests/cli/InProcess.h"

#include <gtest/gtest.h>

#include "cli/Commands.h"

namespace cli::testing {

std::ostream& operator<<(std::ostream& os, const Found& found) {
    return os << static_cast<int>(found.kind) << " " << found.what;
}

std::vector<Found> FoundInGames(const SmallCatalogue& catalogue) {
    const catalog::Group& games = catalog::kGroups[12];
    std::vector<Found> problems;
    for (const store::Problem& p : store::CheckGroup(catalogue.fileSystem(), games)) {
        // Compares addresses: the problem must point at this very table entry. A mismatch fails
        // the test, but the problem is still returned.
        EXPECT_EQ(p.group, &games);
        problems.push_back(Found{p.kind, p.name});
    }
    return problems;
}

RunOutput RunHere(const SmallCatalogue& catalogue, const std::vector<std::string>& words,
                  dos::LockWait* lockWait, const LocaleText& locale) {
    dos::FileSystem fs = catalogue.fileSystem();
    // Must come before Run, whose lambda hands out a reference to this same local object.
    fs.setLockWait(lockWait);
    TextOutput out(locale);
    TextOutput err(locale);
    const catalog::Helpers helpers{catalogue.installed.helpers().path()};
    const int status = Run(
        words, [&]() -> const dos::FileSystem& { return fs; }, helpers, out, err, catalogue.dir());
    return {status, out.text(), err.text()};
}

}  // namespace cli::testing
