#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// What the command line asks for.
struct StartOptions {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    std::vector<std::string> drives;  // the values of --drive, in order ("C=/some/dir")
    std::string refusal;              // for refuse: the one-line reason
};

// Options: --drive X=DIR (or --drive=X=DIR), --help, --version. A drive value is checked when
// it is applied to the drive map.
[[nodiscard]] StartOptions ParseStartOptions(const std::vector<std::string_view>& arguments);

// The text of --help: usage, options, variables, and the two ways a catalogue is found.
[[nodiscard]] std::string UsageText();

}  // namespace shell
