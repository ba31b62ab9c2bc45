#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ui {

// The terminal cannot show the DOS screen; what() is the one-line reason for the user.
class TerminalUnusable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws TerminalUnusable when TERM is not set, standard input is not a terminal, or the
// terminal type is unknown or cannot move its cursor to any cell (dumb, hardcopy). Reads the
// terminal's description only: nothing is sent to the terminal.
void requireUsableTerminal();

namespace term {

// What the environment alone rules out: no terminal type, or standard input that is not a
// terminal. Nothing when both are there.
[[nodiscard]] std::optional<std::string> environmentRefusal(const char* termVariable,
                                                            bool inputIsTerminal);

// What the terminal's description rules out.
enum class Description {
    found,       // a terminal that moves its cursor is described
    unknown,     // no description of that name
    noDatabase,  // no description at all can be read
    hardcopy,    // a printing terminal
};
// The screen needs a cursor that moves to any cell: without one ("dumb") it would be drawn as
// a stream of lines.
[[nodiscard]] std::optional<std::string> descriptionRefusal(std::string_view type,
                                                            Description description,
                                                            bool addressesCursor);

}  // namespace term
}  // namespace ui
