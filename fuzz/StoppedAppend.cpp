// The verdict on a stopped append over any bytes, and its settling. The input is a mode byte,
// an old length (8 bytes, little-endian) and the archive. By the mode (modulo 3) the archive
// lies alone (its own saved copy, if any, speaks for the append), beside the intent its saved
// copy describes (else as the next), or beside an intent of the earlier layout (the old length,
// modulo the archive's length + 2). Judging under a shared lock either refuses with a DOS error
// (neither archive can be proved) or gives a view within the file; settling as pkzip does then
// gives the same verdict (or refuses alike), and after a keep or a cut back the file is the
// view's length, with no intent and nothing left to settle.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "archivers/AppendIntent.h"
#include "archivers/AppendRepair.h"
#include "archivers/ArchiveLock.h"
#include "archivers/LittleEndian.h"
#include "archivers/Progress.h"
#include "archivers/SavedDirectory.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "fuzz/Scratch.h"

namespace {

constexpr std::size_t headerBytes = 9;
constexpr const char* name = "FUZZ.ZIP";

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "not so: %s\n", what);
        std::abort();
    }
}

std::uint64_t fileSize(const std::filesystem::path& path) {
    struct stat st {};
    require(::stat(path.c_str(), &st) == 0, "the archive is there");
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < headerBytes) {
        return -1;  // not worth keeping
    }
    const int mode = data[0] % 3;
    const std::uint64_t noted = archivers::LittleEndianReader({data, size}, 1).u64();
    const archivers::Bytes bytes(data + headerBytes, size - headerBytes);
    const std::filesystem::path archive = fuzz::scratch() / name;
    fuzz::writeFile(archive,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    struct stat st {};
    require(::stat(archive.c_str(), &st) == 0, "the archive is there");
    const dos::Fd directory = dos::openHost(fuzz::scratch().c_str(), O_RDONLY | O_DIRECTORY);
    require(archivers::removeIntent(directory.get(), name) == 0, "the last intent goes");
    std::optional<archivers::AppendIntent> intent;
    if (mode == 1) {
        intent = archivers::savedTrailer(bytes);
    }
    if (intent) {
        intent->inode = st.st_ino;
        archivers::recordIntent(directory.get(), name, *intent);
    } else if (mode != 0) {
        // As the earlier pkzip wrote it, which recordIntent no longer does.
        fuzz::writeFile(fuzz::scratch() / archivers::intentName(name),
                        "pkzip append\nold length " + std::to_string(noted % (bytes.size() + 2)) +
                            "\ninode " + std::to_string(st.st_ino) + "\n");
    }

    archivers::Progress progress;
    std::optional<archivers::Settling> judged;
    {
        const archivers::ArchiveLock lock(archive, name, progress,
                                          archivers::ArchiveLock::Missing::absent,
                                          archivers::ArchiveLock::Hold::shared);
        try {
            judged = archivers::judgeStoppedAppend(lock, progress);
        } catch (const dos::DosError&) {
        }
    }
    if (judged) {
        const archivers::ArchiveView& view = judged->view;
        require(view.length <= bytes.size() && view.directoryAt <= view.length,
                "the view lies within the file");
        require(!view.savedAt || *view.savedAt <= bytes.size(),
                "the saved copy lies within the file");
    }

    const archivers::ArchiveLock lock(archive, name, progress);
    std::optional<archivers::Settling> settled;
    try {
        settled = archivers::settleAppend(lock, archivers::Settler::updater, progress);
    } catch (const dos::DosError&) {
    }
    require(judged.has_value() == settled.has_value(), "settling refuses what judging refuses");
    if (!settled) {
        return 0;
    }
    require(settled->verdict == judged->verdict, "settling finds the verdict judging found");
    if (settled->verdict == archivers::AppendVerdict::keep ||
        settled->verdict == archivers::AppendVerdict::cutBack) {
        require(fileSize(archive) == settled->view.length, "the settled file is the view's length");
        require(!archivers::intentPresent(directory.get(), name), "the intent is gone");
        require(!archivers::judgeStoppedAppend(lock, progress).verdict,
                "nothing is left to settle");
    }
    return 0;
}
