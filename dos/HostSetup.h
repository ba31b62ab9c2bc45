#pragma once

#include <filesystem>
#include <functional>

#include "dos/Fd.h"

namespace dos {

// Host-side steps of setting up a drive for a first start. Failures throw DosError.

// The directory that holds the running program's executable, links resolved; empty when the
// host cannot say.
[[nodiscard]] std::filesystem::path programDirectory();

// Makes a directory and any missing parents, each new one readable by its owner alone, as the
// per-user data directories ask.
void makePrivateDirectories(const std::filesystem::path& dir);

// Holds an advisory lock on a directory for the object's lifetime, so that two programs setting
// up the same drive take turns.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::filesystem::path& dir);

private:
    Fd fd_;
};

// Makes `target` a directory holding copies of the regular files at the top of `source`, as one
// step: the copies are written and flushed in a temporary directory beside it, which is then
// renamed to `target`. A run killed halfway leaves only that temporary, never a `target` that
// lacks files; the next run removes such leftovers first, so callers hold a DirectoryLock on
// the parent. False, with nothing changed, when `target` exists already.
[[nodiscard]] bool publishCopy(const std::filesystem::path& source,
                               const std::filesystem::path& target);

// Makes `link` a symbolic link to the existing file `to` unless an entry of that name is there
// already. A link there that leads nowhere is replaced, and so is one whose target `replaceable`
// accepts; the new link takes its place in one rename, so that the name is never missing. True
// when a link was made; nothing is made when `to` does not exist.
bool linkUnlessPresent(
    const std::filesystem::path& link, const std::filesystem::path& to,
    const std::function<bool(const std::filesystem::path& target)>& replaceable = {});

}  // namespace dos
