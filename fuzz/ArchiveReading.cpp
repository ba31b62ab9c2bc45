// The archive reader over any bytes, as the tools read an archive file: the member names ukaz
// lists, each name found again as pkunzip finds it, the first members extracted as pkunzip
// -e -o writes them, and the layout a rewrite checks. A DOS error is the reader refusing the
// bytes; a crash, a sanitizer's report, any other exception, a file written anywhere but
// directly into the target directory or one with more than 0755 of the archive's mode is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "archivers/ArchiveReader.h"
#include "archivers/Extraction.h"
#include "archivers/Progress.h"
#include "dos/DosError.h"
#include "fuzz/Scratch.h"

namespace {

// Enough members to meet every kind a small input holds, few enough to stay fast.
constexpr int extractedMembers = 8;

// What extraction left in the target directory is plain files directly inside it, 0644 at
// most with the executable bits (never set-id, sticky or writable by others); each goes again
// for the next input.
void requireOnlyFilesIn(const std::filesystem::path& target) {
    using std::filesystem::perms;
    for (const auto& entry : std::filesystem::directory_iterator(target)) {
        if (!entry.is_regular_file() || entry.is_symlink() ||
            (entry.status().permissions() & ~static_cast<perms>(0755)) != perms::none) {
            std::abort();
        }
        std::filesystem::remove(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path archive = fuzz::scratch() / "FUZZ.ZIP";
    const std::filesystem::path target = fuzz::scratch() / "out";
    std::filesystem::create_directory(target);
    fuzz::writeFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));
    archivers::Progress progress;
    try {
        const archivers::ArchiveReader reader(archive, "FUZZ.ZIP", progress);
        if (!reader.exists()) {
            std::abort();  // it was just written
        }
        const archivers::ArchiveFile& file = reader.file();
        auto directory = file.directory();
        for (int index = 0; const auto record = directory.next(); ++index) {
            if (file.find(record->name).empty()) {
                std::abort();  // a listed member is always found by its name
            }
            if (index < extractedMembers) {
                try {
                    (void)archivers::extractMember(file, *record, target,
                                                   archivers::Existing::replace, progress);
                } catch (const dos::DosError&) {
                }
            }
        }
        (void)file.checkedLayout();
    } catch (const dos::DosError&) {
    }
    requireOnlyFilesIn(target);
    return 0;
}
