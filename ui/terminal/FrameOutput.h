#pragma once

#include <cstdio>
#include <string>

namespace ui::term {

// Where curses writes a frame before the terminal gets it: curses sends its output in many
// small pieces (a flush at every cursor move of a fresh screen, at every full buffer), so it
// writes into a file in memory, and each update reaches the terminal in one write of the whole
// frame. The terminal's own descriptor stays the program's for its modes, size and input.
class FrameOutput {
public:
    // construction
    // Throws the failure's standard text when the file cannot be made.
    FrameOutput();
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    // queries
    // The stream to give curses (newterm's output).
    [[nodiscard]] std::FILE* file() const { return file_; }

    // operations
    // Sends what curses wrote since the last call to the terminal in one write (more only when
    // the terminal takes part of it), and empties the file; nothing when nothing was written.
    // Returns the bytes sent.
    std::size_t sendTo(int terminalFd);

private:
    int fd_ = -1;
    std::FILE* file_ = nullptr;
    std::string frame_;  // kept between frames: a full frame's room, allocated once
};

}  // namespace ui::term
