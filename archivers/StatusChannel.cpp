#include "archivers/StatusChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace archivers {

StatusChannel StatusChannel::fromEnvironment() {
    const char* value = std::getenv("MORAK_STATUS_FD");
    if (value == nullptr) {
        return {};
    }
    int fd = -1;
    const char* end = value + std::strlen(value);
    const auto [at, error] = std::from_chars(value, end, fd);
    if (error != std::errc() || at != end || fd <= STDERR_FILENO) {
        return {};
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        return {};
    }
    // A reader that stops reading must never hold the tool up.
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return StatusChannel(fd);
}

void StatusChannel::send(std::string_view text) const {
    if (fd_ < 0) {
        return;
    }
    std::string line(text);
    line += '\n';
    // One write, so that the line arrives whole or not at all (a pipe keeps writes of up to
    // PIPE_BUF bytes together); its result is of no consequence.
    const ssize_t written = ::write(fd_, line.data(), line.size());
    (void)written;
}

}  // namespace archivers
