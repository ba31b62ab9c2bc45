/*
 * Turns the words after a command's name into a Parsed, and writes a command's messages under its
 * name. The parser walks the words once from left to right, sorting them into arguments and
 * options by the command's own option table, and counts the arguments only at the end. A word it
 * cannot accept, or a request for help, ends the walk there.
 */
#include "cli/Command.h"

#include <algorithm>

namespace cli {

namespace {

[[nodiscard]] const OptionSpec* findOption(const CommandSpec& command, std::string_view name) {
    const auto it = std::find_if(command.options.begin(), command.options.end(),
                                 [&](const OptionSpec& o) { return o.name == name; });
    return it == command.options.end() ? nullptr : &*it;
}

[[nodiscard]] Parsed refuse(std::string reason) {
    Parsed parsed;
    parsed.what = Parsed::What::refuse;
    parsed.refusal = std::move(reason);
    return parsed;
}

}  // namespace

void Context::say(std::string_view text) const {
    err << "morak " << command << ": " << text << "\n";
}

Parsed ParseCommandLine(const CommandSpec& command, std::span<const std::string> words,
                        const LocaleText& locale) {
    Parsed parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || !word.starts_with('-') || word == "-") {
            parsed.invocation.arguments.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Only a word with two dashes is split, at its first '=', so --group=a=b gives the value
        // a=b; -x=1 stays whole, as substr up to npos keeps all of it.
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, equals);
        if (name == "-h" || name == "--help") {
            if (equals != std::string::npos) {
                return refuse(name + " takes no value");
            }
            parsed.what = Parsed::What::help;
            return parsed;
        }
        const OptionSpec* option = findOption(command, name);
        if (option == nullptr) {
            return refuse("unknown option '" + locale.shown(name) + "'");
        }
        if (option->value.empty()) {
            if (equals != std::string::npos) {
                return refuse(name + " takes no value");
            }
            parsed.invocation.options[name] = "";
        } else if (equals != std::string::npos) {
            parsed.invocation.options[name] = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is the value whatever it looks like, even one with a dash, and ++i
            // keeps the loop from reading it again.
            parsed.invocation.options[name] = words[++i];
        } else {
            return refuse(name + " needs a value " + std::string(option->value));
        }
    }
    // Counted after the walk because options may stand between arguments; a help request has
    // returned by now, so it needs no arguments.
    const std::size_t count = parsed.invocation.arguments.size();
    if (count < command.fewest) {
        return refuse("too few arguments: " + std::string(command.name) + " " +
                      std::string(command.synopsis));
    }
    if (count > command.most) {
        return refuse("too many arguments: " + std::string(command.name) + " " +
                      std::string(command.synopsis));
    }
    return parsed;
}

}  // namespace cli
