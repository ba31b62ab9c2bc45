/*
 * Lays out temporary directories of helper programs for tests, and a whole program prefix with bin
 * and libexec/morak beside each other. The real programs are hard-linked in, or copied where
 * linking fails. A test can then swap a helper for a shell script and later restore it.
 */
#include "tests/support/HelperDirectory.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace support {

namespace fsys = std::filesystem;

namespace {

constexpr fsys::perms kEveryoneRuns = fsys::perms(0755);

[[nodiscard]] fsys::path freshDirectory(const char* prefix) {
    std::string pattern =
        (fsys::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    // mkdtemp makes the directory 0700, which would shut out a child running as another user.
    fsys::permissions(pattern, kEveryoneRuns);
    return pattern;
}

// A hard link reaches the file whatever lies above it; a copy serves where none can be made.
void linkOrCopy(const fsys::path& from, const fsys::path& to) {
    std::error_code ec;
    fsys::create_hard_link(from, to, ec);
    if (ec) {
        fsys::copy_file(from, to);
    }
}

}  // namespace

HelperDirectory::HelperDirectory() : HelperDirectory(freshDirectory("morak-helpers")) {
    // Set only here: a directory passed in by path is left for its maker to remove.
    owned_ = true;
}

HelperDirectory::HelperDirectory(const fsys::path& dir) : path_(dir) {
    fsys::create_directories(path_);
    fsys::permissions(path_, kEveryoneRuns);
    for (const char* name : {"pkzip", "pkunzip", "ukaz"}) {
        linkOrCopy(real(name), path_ / name);
    }
}

HelperDirectory::~HelperDirectory() {
    if (owned_) {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fsys::remove_all(path_, ignored);
    }
}

fsys::path HelperDirectory::real(std::string_view name) {
    return fsys::path(MORAK_HELPERS_DIR) / name;
}

void HelperDirectory::standIn(std::string_view name, std::string_view body) const {
    const fsys::path file = path_ / name;
    // The name may be a hard link to the real helper; writing without removing it first would
    // overwrite that program itself.
    fsys::remove(file);
    std::ofstream(file, std::ios::binary) << "#!/bin/sh\n" << body;
    fsys::permissions(file, kEveryoneRuns);
}

void HelperDirectory::restore(std::string_view name) const {
    fsys::remove(path_ / name);
    linkOrCopy(real(name), path_ / name);
}

ProgramCopy::ProgramCopy() : prefix_(freshDirectory("morak-prefix")) {
    fsys::create_directories(prefix_ / "bin");
    linkOrCopy(MORAK_PROGRAM, program());
    helpers_ = std::make_unique<HelperDirectory>(prefix_ / "libexec" / "morak");
}

ProgramCopy::~ProgramCopy() {
    helpers_.reset();
    std::error_code ignored;
    fsys::remove_all(prefix_, ignored);
}

}  // namespace support
