#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archivers/AddedFiles.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/InputFile.h"
#include "archivers/Progress.h"

namespace archivers {

// What a rewrite changes: members that go, a new member from the input in place of a member
// (which keeps its name as stored and its place), and new members added after the last one.
struct Rewrite {
    std::set<std::uint64_t> removed;  // by index in the directory
    const InputFile* input = nullptr;
    std::optional<std::uint64_t> replaced;
    const AddedFiles* added = nullptr;
};

// Writes the archive anew (see NewArchive) from its checked layout: the bytes before the first
// member, then every member that stays copied as it lies, in the order they lay, with the new
// member compressed into its place and the new ones after them all, so that no gap an append left
// survives; then the directory in its order (each record moved to its member's new offset, ZIP64
// where it must be), and the end records with the archive's comment. An archive left without
// members is removed instead. Throws DosError while the old archive is still the archive.
void rewriteArchive(const ArchiveFile& archive, ArchiveLock& lock,
                    const std::vector<MemberExtent>& layout, const Rewrite& rewrite,
                    const std::string& shown, Progress& progress);

}  // namespace archivers
