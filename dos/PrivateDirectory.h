#pragma once

#include <filesystem>

namespace dos {

// A fresh directory only this user may enter (mode 700), for scratch files that cannot go where
// the program works (a catalogue this user may only read): under $XDG_RUNTIME_DIR when that is
// the user's own, else under $TMPDIR, else under /tmp, the first where one can be made. Nothing
// of the user's lies in it, and no one else can put anything there. It is removed with what it
// holds at the end of its scope.
class PrivateDirectory {
public:
    // Throws DosError when none can be made anywhere.
    PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    ~PrivateDirectory();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace dos
