#include "dos/PrivateDirectory.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "dos/DosError.h"

namespace dos {

namespace {

// A runtime directory that is not the effective user's own (one inherited from the user who
// started us under another identity) is passed over: its owner could move what we make there.
[[nodiscard]] bool ownDirectory(const char* dir) {
    struct stat st {};
    return ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

[[nodiscard]] std::vector<std::filesystem::path> places() {
    std::vector<std::filesystem::path> out;
    if (const char* runtime = ::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/' && ownDirectory(runtime)) {
        out.emplace_back(runtime);
    }
    if (const char* tmp = ::getenv("TMPDIR"); tmp != nullptr && tmp[0] == '/') {
        out.emplace_back(tmp);
    }
    out.emplace_back("/tmp");
    return out;
}

}  // namespace

PrivateDirectory::PrivateDirectory() {
    int err = ENOENT;
    for (const std::filesystem::path& place : places()) {
        std::string pattern = (place / "morak-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            return;
        }
        err = errno;
    }
    throwErrno(err);
}

PrivateDirectory::~PrivateDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace dos
