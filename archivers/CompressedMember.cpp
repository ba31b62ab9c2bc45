#include "archivers/CompressedMember.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "archivers/Interruptions.h"
#include "archivers/NewArchive.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// A file of no name in the archive's directory, on the archive's disk. Where the file system
// cannot make one, a temporary of pkzip's own pattern, unlinked at once (a kill in between
// leaves it for the next update to remove).
[[nodiscard]] dos::Fd unnamedFile(const ArchiveLock& lock) {
    dos::Fd fd(::openat(lock.directoryFd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        if (!fd.valid()) {
            dos::throwErrno(errno);
        }
        return fd;
    }
    const auto parent = lock.target().parent_path();
    std::string path = (parent.empty() ? std::filesystem::path(".") : parent).string() + "/" +
                       temporaryPrefix(lock.name()) + "XXXXXX";
    return withInterruptionsBlocked([&] {
        dos::Fd made(::mkostemp(path.data(), O_CLOEXEC));
        if (!made.valid()) {
            dos::throwErrno(errno);
        }
        ::unlink(path.c_str());
        return made;
    });
}

}  // namespace

CompressedMember::CompressedMember(const ArchiveLock& lock, const InputFile& input,
                                   Progress& progress)
    : fd_(unnamedFile(lock)), input_(input.status()) {
    data_ = writeMemberData(input, fd_.get(), 0, progress);
}

}  // namespace archivers
