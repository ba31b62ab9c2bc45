#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "archivers/Progress.h"
#include "dos/Fd.h"

namespace archivers {

// The file to add, opened once: the file that was checked is the file the archive reads. Only
// a regular file is taken (a FIFO is refused without waiting for a writer).
class InputFile {
public:
    // construction
    // Throws DosError; shown names the file in reasons.
    InputFile(const std::filesystem::path& path, const std::string& shown, Progress& progress);

    // queries
    [[nodiscard]] int fd() const { return fd_.get(); }
    [[nodiscard]] const struct stat& status() const { return status_; }

private:
    dos::Fd fd_;
    struct stat status_ {};
};

}  // namespace archivers
