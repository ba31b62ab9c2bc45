/*
 * Builds and removes the temporary drive that the catalogue tests run on. SetUp creates the root,
 * its MORAK directory and the helpers directory, then maps the root as C: for the DOS file system;
 * the file methods bypass that mapping and work on MORAK through host paths.
 */
#include "tests/catalog/TempDrive.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/HostPath.h"

namespace catalog::testing {

void TempDrive::SetUp() {
    // The archivers a test runs are the ones it writes here, never the host's.
    support::KeepArchiversOffThePath();
    std::string pattern = (std::filesystem::temp_directory_path() / "catalog-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so pattern must be writable and afterwards holds the
    // real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary drive");
    }
    root_ = pattern;
    cwd_ = root_ / "MORAK";
    std::filesystem::create_directory(cwd_);
    helpers_.dir = root_.string() + ".helpers";
    std::filesystem::create_directory(helpers_.dir);
    dos::DriveMap drives;
    drives.set('C', root_);
    fs_ = std::make_unique<dos::FileSystem>(drives, cwd_);
}

void TempDrive::TearDown() {
    fs_.reset();
    // With an error_code, a failed removal does not throw out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    std::filesystem::remove_all(helpers_.dir, ignored);
}

std::filesystem::path TempDrive::hostPath(std::string_view name) const {
    return cwd_ / name;
}

void TempDrive::writeFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(hostPath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDrive::readFile(std::string_view name) const {
    std::ifstream in(hostPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDrive::exists(std::string_view name) const {
    return std::filesystem::exists(hostPath(name));
}

void TempDrive::standIn(std::string_view name, std::string_view body) const {
    const std::filesystem::path script = helpers_.dir / name;
    // The temporary stream closes at the end of this statement, so the script is complete before
    // anything runs it.
    std::ofstream(script, std::ios::binary) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(script, std::filesystem::perms(0755));
}

}  // namespace catalog::testing
