#pragma once

#include <filesystem>

#include "tests/archivers/Sandbox.h"

namespace archivers::testing {

// What a kill -9 of pkzip -a leaves, the intent beside the archive.
enum class Left {
    mostOfTheMember,  // the old archive and all but the last of what the append writes: cut
                      // back when settled
    wholeAppend,      // the whole new archive, killed before its intent went: kept when settled
};

// Adds input to the archive with pkzip -a, killed (the fault shim's injected stop, each write
// torn in half) at the last step that leaves what is asked for. Fails the test when no step
// leaves it: pkzip rewrites an archive whose directory is more than a third of it instead.
void killAppend(const Sandbox& box, const std::filesystem::path& archive,
                const std::filesystem::path& input, Left left);

// Another run at work on the archive, as readers see one: its lock held (flock, as pkzip takes
// it) until destroyed. Over what a killed append left, an append under way.
class HeldArchive {
public:
    // construction
    explicit HeldArchive(const std::filesystem::path& archive);
    HeldArchive(const HeldArchive&) = delete;
    HeldArchive& operator=(const HeldArchive&) = delete;
    ~HeldArchive();

private:
    int fd_ = -1;
};

}  // namespace archivers::testing
