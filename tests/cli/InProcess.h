#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/LocaleText.h"
#include "dos/LockWait.h"
#include "store/CatalogueCheck.h"
#include "tests/cli/SmallCatalogue.h"

namespace cli::testing {

// A problem the check finds, as the tests compare it: its kind and where it lies.
struct Found {
    store::ProblemKind kind;
    std::string what;
    friend bool operator==(const Found&, const Found&) = default;
};
std::ostream& operator<<(std::ostream& os, const Found& found);

// The problems the check finds in GAMES (HRY), each of that group.
[[nodiscard]] std::vector<Found> FoundInGames(const SmallCatalogue& catalogue);

// What a command run in this process said, its text in the locale's character set (UTF-8
// unless given).
struct RunOutput {
    int status = -1;
    std::string out;
    std::string err;
};
// A wait for a lock is shown and given up as lockWait says; none waits for as long as it takes.
[[nodiscard]] RunOutput RunHere(const SmallCatalogue& catalogue,
                                const std::vector<std::string>& words,
                                dos::LockWait* lockWait = nullptr,
                                const LocaleText& locale = LocaleText());

}  // namespace cli::testing
