/*
 * Produces the state that a kill in the middle of pkzip -a leaves, by trial. killAppend runs pkzip
 * repeatedly from the same archive bytes, stopping it one step later each time, and verdictOn
 * judges what is left. The last step with the wanted verdict is then replayed, so that its result
 * stays on disk. HeldArchive separately plays a second run by holding the archive's lock.
 */
#include "tests/archivers/StoppedAppend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "archivers/AppendIntent.h"
#include "archivers/AppendRepair.h"

namespace archivers::testing {

namespace {

namespace fs = std::filesystem;

// The verdict on what lies at the archive and its intent, as the tools would settle it.
[[nodiscard]] std::optional<AppendVerdict> verdictOn(const fs::path& archive) {
    const int directory = ::open(archive.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    const auto found = findIntent(directory, archive.filename().string());
    ::close(directory);
    struct stat st {};
    if (!found || ::stat(archive.c_str(), &st) != 0) {
        return std::nullopt;
    }
    const std::string bytes = readFile(archive);
    return judgeAppend({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
                       st.st_ino, found->intent);
}

}  // namespace

void killAppend(const Sandbox& box, const fs::path& archive, const fs::path& input, Left left) {
    const std::string before = readFile(archive);
    const fs::path intent = archive.parent_path() / intentName(archive.filename().string());
    const AppendVerdict wanted =
        left == Left::wholeAppend ? AppendVerdict::keep : AppendVerdict::cutBack;
    // Restoring the archive and removing the intent makes the tries independent: no run meets the
    // leftovers of the one before.
    const auto stopAt = [&](int step) {
        writeFile(archive, before);
        fs::remove(intent);
        RunOptions stop;
        stop.environment = {"LD_PRELOAD=" + faultShim(),
                            "ARCHIVERS_STOP_AT=" + std::to_string(step), "ARCHIVERS_STOP_HALF=1"};
        return box.run(pkzip(), {"-a", archive.string(), input.string()}, stop);
    };
    int last = 0;
    // A run that is not killed ends the search, since pkzip got through before reaching that step;
    // 200 only bounds the loop.
    for (int step = 1; step < 200 && stopAt(step).status == 128 + SIGKILL; ++step) {
        // The size check rules out stops at which the archive has not grown yet.
        if (verdictOn(archive) == wanted && fs::file_size(archive) > before.size()) {
            last = step;
        }
    }
    ASSERT_GT(last, 0) << "no kill of pkzip left the append asked for: did it append?";
    (void)stopAt(last);
    ASSERT_EQ(verdictOn(archive), wanted);
}

// A flock belongs to the open file, so a descriptor inherited by a started tool would keep the
// lock after this object is gone; close-on-exec prevents that. LOCK_NB makes a lock held elsewhere
// fail the test instead of hanging it.
HeldArchive::HeldArchive(const fs::path& archive)
    : fd_(::open(archive.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << archive;
}

HeldArchive::~HeldArchive() {
    ::close(fd_);
}

}  // namespace archivers::testing
