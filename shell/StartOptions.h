#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// What the command line asks for: the program in its windows, or one of the commands.
struct StartOptions {
    enum class Action { run, command, help, version, refuse };
    Action action = Action::run;
    std::vector<std::string> drives;   // the values of --drive, in order ("C=/some/dir")
    std::vector<std::string> command;  // for command: its name and everything after it
    std::string refusal;               // for refuse: the one-line reason
};

// Options: --drive X=DIR (or --drive=X=DIR), -h or --help, --version; "--" ends them. The
// first word that is no option names a command, and the words after it are the command's. A
// drive value is checked when it is applied to the drive map.
[[nodiscard]] StartOptions ParseStartOptions(const std::vector<std::string_view>& arguments);

// The text of --help: usage, the commands (as the command line's module names them), options,
// variables, and the two ways a catalogue is found.
[[nodiscard]] std::string UsageText(std::string_view commands);

}  // namespace shell
