// The verdict on a stopped append over any bytes, as a reader judges one: the input is the
// old length the intent notes (8 bytes, little-endian, taken modulo the archive's length + 2,
// so that one just past the end comes up too) and then the archive, which is put beside its
// intent and judged under a shared lock. The judging never throws; it must give a verdict and
// the length settling would leave: the old length for a cut back, the file's otherwise.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "archivers/AppendIntent.h"
#include "archivers/AppendRepair.h"
#include "archivers/ArchiveLock.h"
#include "archivers/Progress.h"
#include "fuzz/Scratch.h"
#include "ui/dos/Fd.h"

namespace {

constexpr std::size_t lengthBytes = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < lengthBytes) {
        return -1;  // no intent to judge: not worth keeping
    }
    const std::string_view archiveBytes(reinterpret_cast<const char*>(data) + lengthBytes,
                                        size - lengthBytes);
    std::uint64_t noted = 0;
    for (std::size_t i = lengthBytes; i-- > 0;) {
        noted = noted << 8 | data[i];
    }
    const std::uint64_t oldLength = noted % (archiveBytes.size() + 2);

    const std::filesystem::path archive = fuzz::scratch() / "FUZZ.ZIP";
    fuzz::writeFile(archive, archiveBytes);
    struct stat st {};
    if (::stat(archive.c_str(), &st) != 0) {
        std::abort();
    }
    const dos::Fd directory = dos::openHost(fuzz::scratch().c_str(), O_RDONLY | O_DIRECTORY);
    archivers::recordIntent(directory.get(), "FUZZ.ZIP", {oldLength, st.st_ino});

    archivers::Progress progress;
    {
        const archivers::ArchiveLock lock(archive, "FUZZ.ZIP", progress,
                                          archivers::ArchiveLock::Missing::absent,
                                          archivers::ArchiveLock::Hold::shared);
        const archivers::Settling settling = archivers::judgeStoppedAppend(lock, progress);
        if (!settling.verdict) {
            std::abort();  // the intent lies there
        }
        const std::uint64_t expected = *settling.verdict == archivers::AppendVerdict::cutBack
                                           ? oldLength
                                           : archiveBytes.size();
        if (settling.length != expected) {
            std::abort();
        }
    }
    if (archivers::removeIntent(directory.get(), "FUZZ.ZIP") != 0) {
        std::abort();
    }
    return 0;
}
