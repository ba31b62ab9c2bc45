#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Helpers.h"
#include "cli/Output.h"
#include "dos/FileSystem.h"

namespace cli {

// Exit statuses of the commands, as scripts read them (grep and ls tell an error from "no"
// alike).
inline constexpr int kDone = 0;      // done; found; whole
inline constexpr int kNotDone = 1;   // not done, none found, problems, or a failure
inline constexpr int kBadUsage = 2;  // a command line the command does not understand
inline constexpr int kNoSuch = 2;    // a group, or an entry of a group, named that does not exist

// An option of a command: "--contents", or "--group GROUP" with a value.
struct OptionSpec {
    std::string_view name;   // with its dashes
    std::string_view value;  // the value's name in the help; empty for an option without one
    std::string_view help;
};

// A command line taken apart: the arguments in order, the options given with their values
// ("" for one without a value).
struct Invocation {
    std::vector<std::string> arguments;
    std::map<std::string, std::string, std::less<>> options;

    [[nodiscard]] bool has(std::string_view option) const { return options.contains(option); }
    [[nodiscard]] const std::string* value(std::string_view option) const {
        const auto it = options.find(option);
        return it == options.end() ? nullptr : &it->second;
    }
};

// What a command works with: the catalogue (opened when first asked for), the archivers of the
// running program's installation, its two outputs, and the shell's working directory, against
// which host paths typed by the user are read.
struct Context {
    std::function<const dos::FileSystem&()> catalogue;
    const catalog::Helpers& helpers;
    Output& out;
    Output& err;
    std::string_view command;  // for messages: "morak list: ..."
    std::filesystem::path workingDirectory;

    // A message on standard error: "morak list: text".
    void say(std::string_view text) const;
    // A word of the command line, or a host path, as a message shows it (see LocaleText).
    [[nodiscard]] std::string shown(std::string_view bytes) const {
        return out.locale().shown(bytes);
    }
};

struct CommandSpec {
    std::string_view name;
    std::string_view synopsis;  // what follows the name: "GROUP FILE", "[GROUP]"
    std::size_t fewest = 0;     // arguments
    std::size_t most = 0;
    std::string_view summary;  // one line for morak --help
    std::string_view details;  // the rest of its own --help
    std::span<const OptionSpec> options;
    int (*run)(const Invocation& invocation, const Context& context) = nullptr;
};

// What a command line asks of a command.
struct Parsed {
    enum class What { run, help, refuse };
    What what = What::run;
    Invocation invocation;
    std::string refusal;  // for refuse: the one-line reason
};

// Options anywhere ("--name value", "--name=value"), "--" ending them; -h or --help anywhere
// asks for the command's help. Any other word that starts with a dash ("-" alone is an
// argument) must be an option of the command: an unknown option, a missing value, or too few or
// too many arguments is refused, the words in the reason shown as the locale has them.
[[nodiscard]] Parsed ParseCommandLine(const CommandSpec& command,
                                      std::span<const std::string> words, const LocaleText& locale);

}  // namespace cli
