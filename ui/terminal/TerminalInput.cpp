#include "ui/terminal/TerminalInput.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <string_view>

#include "ui/terminal/ResizeSignal.h"

namespace ui::term {

std::int64_t steadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int pollTimeoutMs(std::int64_t nowMs, std::optional<std::int64_t> endMs,
                  std::optional<std::int64_t> parserDeadlineMs) {
    // The earlier limit wins: at 1000, with an end of 1500 and a parser deadline of 1050, poll
    // waits 50 ms. With neither, -1 makes it wait without limit.
    std::optional<std::int64_t> until = endMs;
    if (parserDeadlineMs && (!until || *parserDeadlineMs < *until)) {
        until = parserDeadlineMs;
    }
    if (!until) {
        return -1;
    }
    const std::int64_t wait = std::max<std::int64_t>(*until - nowMs, 0);
    return static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max()));
}

TerminalInput::Result TerminalInput::wait(std::int64_t timeoutMs) {
    const std::int64_t start = steadyNowMs();
    const std::optional<std::int64_t> endMs =
        timeoutMs < 0 ? std::nullopt : std::optional<std::int64_t>(start + timeoutMs);
    // The terminal is looked at once at least, so that a wait of no time (letting pending
    // events run) sees what was typed meanwhile.
    bool looked = false;
    for (;;) {
        const std::int64_t now = steadyNowMs();
        // What the terminal holds is read before the parser gives up waiting for more: a paste
        // that came while the program was busy is not cut short for that.
        if (const std::optional<std::int64_t> due = parser_.deadline();
            due && *due <= now && readable() && !readTerminal()) {
            return {Wake::closed, std::nullopt};
        }
        if (std::optional<Event> ev = parser_.next(now)) {
            return {Wake::event, ev};
        }
        if (endMs && now >= *endMs && looked) {
            return {Wake::timeout, std::nullopt};
        }
        looked = true;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
        const int ready = ::poll(fds, count, pollTimeoutMs(now, endMs, parser_.deadline()));
        if (ready < 0 && errno != EINTR) {
            return {Wake::closed, std::nullopt};
        }
        if (ready <= 0) {
            continue;
        }
        if (count == 2 && (fds[1].revents & POLLIN) != 0 && drainPipe(wakeFd_)) {
            return {Wake::resized, std::nullopt};
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !readTerminal()) {
            return {Wake::closed, std::nullopt};
        }
        if ((fds[0].revents & POLLNVAL) != 0) {
            return {Wake::closed, std::nullopt};
        }
    }
}

bool TerminalInput::readable() const {
    pollfd fd{fd_, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

// Feeds what the terminal sent to the parser; false when the terminal is gone.
bool TerminalInput::readTerminal() {
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        parser_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), steadyNowMs());
        return true;
    }
    // Zero bytes is end of input and counts as gone; an interrupted or empty read is simply tried
    // again after the next poll.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace ui::term
