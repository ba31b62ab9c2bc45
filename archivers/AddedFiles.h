#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archivers/InputFile.h"
#include "archivers/Progress.h"
#include "dos/FileSystem.h"

namespace archivers {

// The files one run of pkzip -a adds as new members, in order: one file it has opened, or the
// files a list names ("pkzip -a ARCH @LIST"), each opened only when its turn comes, so that a
// list of 100,000 files holds one open at a time. Each is stored under its bare name.
class AddedFiles {
public:
    // construction
    // The file the run opened itself, under that name.
    AddedFiles(const InputFile& input, std::string_view name);
    // The files of a list: one path a line (a DOS path, or a host path from '/'), LF or CR LF,
    // empty lines passed over. Throws DosError: as opening the list fails; "Bad file name" for
    // a name no member may have; "File already exists" for two of one name (without regard to
    // case), progress naming it.
    AddedFiles(const dos::FileSystem& fs, std::string_view list, Progress& progress);

    // queries
    [[nodiscard]] std::size_t size() const { return listed_ ? sizes_.size() : 1; }
    [[nodiscard]] std::string_view name(std::size_t i) const;
    // The size of file i when it was looked at: the most of it the run reads.
    [[nodiscard]] std::uint64_t sizeOf(std::size_t i) const;
    // Whether one of the files is the file st describes (the archive itself, say).
    [[nodiscard]] bool holds(const struct stat& st) const;

    // operations
    // Hands each file to write in order, opened: one of a list that is no longer the size it
    // was looked at fails as a changed file ("Path/File access error"), since the room made
    // for it would not hold it.
    void forEach(
        Progress& progress,
        const std::function<void(const InputFile& input, std::string_view name)>& write) const;

private:
    [[nodiscard]] std::string_view path(std::size_t i) const;

    const InputFile* input_ = nullptr;
    std::string name_;
    bool listed_ = false;
    std::string paths_;  // the host paths of a list, each ended by a NUL
    std::vector<std::uint32_t> at_;
    std::vector<std::uint64_t> sizes_;
    std::vector<std::pair<dev_t, ino_t>> identities_;
};

}  // namespace archivers
