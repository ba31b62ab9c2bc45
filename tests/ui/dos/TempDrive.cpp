/*
 * Gives each test a directory of its own on the host to serve as a drive, and removes it with
 * everything in it when the object goes. Paths passed to the methods are relative to that root.
 * The free functions help tests compare failures by their text and allow for running as root.
 */
#include "TempDrive.h"

#include "ui/dos/DosError.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dos::test {

// Only a DosError becomes text; another exception passes through and fails the test.
std::string outcome(const std::function<void()>& operation) {
    try {
        operation();
        return "ok";
    } catch (const DosError& e) {
        return e.what();
    }
}

TempDrive::TempDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morak-dos-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so root_ is set from it only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary drive");
    }
    root_ = pattern;
}

TempDrive::~TempDrive() {
    std::error_code ec;
    // Tests take permissions away; give them back so everything can be removed.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // Each directory gets its permissions back before increment() steps into it; otherwise a
    // locked one could not be listed or emptied.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
}

void TempDrive::makeDir(std::string_view relative) const {
    std::filesystem::create_directories(root_ / relative);
}

void TempDrive::write(std::string_view relative, std::string_view bytes) const {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDrive::read(std::string_view relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Looks at a link itself, so one whose target is gone still exists.
bool TempDrive::exists(std::string_view relative) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(root_ / relative, ec));
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace dos::test
