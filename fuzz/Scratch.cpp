#include "fuzz/Scratch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "dos/Fd.h"

namespace fuzz {

namespace {

std::filesystem::path made;

void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
}

// In memory where the system has a tmpfs for it: the targets sync what they write, as the
// archivers do, and a sync there costs nothing.
std::filesystem::path parent() {
    std::error_code ignored;
    if (::access("/dev/shm", W_OK | X_OK) == 0 &&
        std::filesystem::is_directory("/dev/shm", ignored)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

const std::filesystem::path& scratch() {
    if (made.empty()) {
        std::string pattern = parent() / "morak-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch directory in " + pattern);
        }
        made = pattern;
        std::atexit(removeScratch);
    }
    return made;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    const dos::Fd fd = dos::openHost(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dos::writeAll(fd.get(), bytes);
}

}  // namespace fuzz
