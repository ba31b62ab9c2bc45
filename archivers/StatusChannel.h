#pragma once

#include <string_view>

namespace archivers {

// The pipe MORAK may give a tool for news while it runs: the descriptor named by
// MORAK_STATUS_FD. A tool writes whole lines there ("progress 42", "reason pkzip: ...: Disk
// full"), each in one write that never waits: the channel is advisory, so a full or closed pipe
// (SIGPIPE is ignored) loses the line and changes nothing else.
class StatusChannel {
public:
    // construction
    StatusChannel() = default;  // no channel
    // MORAK_STATUS_FD when it names an open descriptor other than the three standard ones.
    [[nodiscard]] static StatusChannel fromEnvironment();

    // queries
    [[nodiscard]] bool open() const { return fd_ >= 0; }

    // operations
    // Writes text and a line feed as one line; nothing without a channel.
    void send(std::string_view text) const;

private:
    explicit StatusChannel(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace archivers
