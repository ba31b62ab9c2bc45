#pragma once

#include <termios.h>

#include <functional>
#include <string>

namespace ui::term {

// Runs a function in a child process whose controlling terminal and standard input are a new
// pseudo-terminal of 80 x 25, and reports how the child ended and every byte it sent to the
// terminal.
class PtyChild {
public:
    struct Outcome {
        bool signalled = false;
        int signal = 0;
        int status = -1;       // the exit status when not signalled
        std::string output;    // what reached the terminal
        termios modesAfter{};  // the terminal's modes once the child has ended
    };

    // body gets the terminal's descriptor; its result is the child's exit status.
    [[nodiscard]] static Outcome run(const std::function<int(int tty)>& body);
};

}  // namespace ui::term
