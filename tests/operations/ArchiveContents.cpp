/*
 * Reads a zip archive back for the tests through libzip. Both functions open the archive afresh
 * through Open and let Archive close it on every return path, so no handle outlives a call and
 * nothing is written back.
 */
#include "tests/operations/ArchiveContents.h"

#include <zip.h>

#include <memory>

namespace catalog::testing {

namespace {

struct ZipClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipClose>;

// ZIP_CHECKCONS adds consistency checks at opening, so a damaged archive can already fail here.
// Failure yields an empty Archive, which the callers test; the error code is dropped.
[[nodiscard]] Archive Open(const std::filesystem::path& path) {
    int error = 0;
    return Archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
}

}  // namespace

std::optional<std::vector<std::string>> MemberNames(const std::filesystem::path& archive) {
    // Told apart from an archive that does not open: missing gives an empty list, unreadable gives
    // nullopt.
    if (!std::filesystem::exists(archive)) {
        return std::vector<std::string>{};
    }
    const Archive zip = Open(archive);
    if (!zip) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        names.emplace_back(zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0));
    }
    return names;
}

std::optional<std::string> MemberData(const std::filesystem::path& archive,
                                      const std::string& name) {
    const Archive zip = Open(archive);
    if (!zip) {
        return std::nullopt;
    }
    zip_file_t* member = zip_fopen(zip.get(), name.c_str(), 0);
    if (member == nullptr) {
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(member, buffer, sizeof buffer)) > 0) {
        data.append(buffer, static_cast<std::size_t>(n));
    }
    // The CRC is checked only when the whole member was read.
    const bool closed = zip_fclose(member) == 0;
    // zip_fread ends the loop with 0 at the end of the member and a negative value on error, so a
    // partial read is never returned as data.
    if (n != 0 || !closed) {
        return std::nullopt;
    }
    return data;
}

}  // namespace catalog::testing
