#pragma once

#include <cstdint>
#include <optional>

#include "ui/input/Key.h"
#include "ui/input/KeyParser.h"

namespace ui::term {

// Milliseconds of the monotonic clock that keys are stamped with.
[[nodiscard]] std::int64_t steadyNowMs();

// How long one poll may wait (-1: no limit): until the caller's end (if any) or until the
// parser gives up an unfinished sequence (if it holds one), whichever comes first; never
// below 0.
[[nodiscard]] int pollTimeoutMs(std::int64_t nowMs, std::optional<std::int64_t> endMs,
                                std::optional<std::int64_t> parserDeadlineMs);

// Reads the terminal's bytes itself and has the key parser turn them into events. Waits on the
// terminal and on a wake-up descriptor (the resize signal's pipe) at once.
class TerminalInput {
public:
    enum class Wake : std::uint8_t {
        event,    // event holds the next key or mouse action
        resized,  // the wake-up descriptor became readable (and was drained)
        timeout,  // nothing within the time given
        closed,   // the terminal is gone (end of file or a read error)
    };
    struct Result {
        Wake wake = Wake::timeout;
        std::optional<Event> event;
    };

    // construction
    // Neither descriptor is owned; wakeFd may be -1.
    TerminalInput(int terminalFd, int wakeFd) : fd_(terminalFd), wakeFd_(wakeFd) {}

    // operations
    // Waits at most timeoutMs (negative: no limit) for what comes first.
    [[nodiscard]] Result wait(std::int64_t timeoutMs);

    // queries
    // Whether the parser has an event, or the terminal bytes, to be read now.
    [[nodiscard]] bool inputWaiting() const { return parser_.hasEvent() || readable(); }

private:
    int fd_;
    int wakeFd_;
    KeyParser parser_;
    // The terminal has bytes (or news of its end) to read now.
    [[nodiscard]] bool readable() const;
    bool readTerminal();
};

}  // namespace ui::term
