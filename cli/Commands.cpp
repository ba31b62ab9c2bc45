#include "cli/Commands.h"

#include <algorithm>
#include <array>

#include "cli/CommandRuns.h"

namespace cli {

namespace {

constexpr std::array kFindOptions = {
    OptionSpec{"--contents", "", "search the text of every filed file too"},
    OptionSpec{"--group", "GROUP", "search this group alone"},
};

// The commands, in the order --help names them. GROUP is a group's display name or base name
// without regard to case ("GAMES", "hry", "date & time"); FILE a file name without regard to
// case. Fields go out in UTF-8, separated by tabs, without their padding.
constexpr std::array kCommands = {
    CommandSpec{"list",
                "[GROUP]",
                0,
                1,
                "The groups, or the entries of one group",
                "Without GROUP: one line a group, its display name, base name and the number of\n"
                "its entries. With GROUP: one line an entry, in record order, its six fields\n"
                "(description, author, file name, date, language, origin) separated by tabs.\n"
                "Exit status 1 for a group that does not exist.\n",
                {},
                RunList},
    CommandSpec{"show",
                "GROUP FILE",
                2,
                2,
                "A filed file's bytes on standard output",
                "Writes the file as it comes out of the group's archive, without extracting it\n"
                "anywhere. A member that no entry names can be got out this way too. Exit status\n"
                "1 when the group holds no such file or it cannot be read; of a damaged file\n"
                "what could be read has been written then.\n",
                {},
                RunShow},
    CommandSpec{"find", "TEXT [--contents] [--group GROUP]", 1, 1,
                "The entries whose header (or file) holds TEXT",
                "Searches the six header fields of every entry of every group, without regard to\n"
                "case or to diacritics ('rizeni' finds 'Řízení'), and with --contents also the\n"
                "text of every filed file, line by line, read out of the archives in memory.\n"
                "One line a hit: GROUP, FILE and description separated by tabs, and for a hit in\n"
                "a file's text a tab, the line's number, ':' and the line. Exit status 0 with\n"
                "hits, 1 with none, as grep has it.\n",
                kFindOptions, RunFind},
    CommandSpec{"check",
                "[GROUP]",
                0,
                1,
                "Proves the catalogue (or one group) whole",
                "Compares every group's record file, counter file and archive: records that are\n"
                "not whole, a counter that is not the number of records, an entry without its\n"
                "file in the archive and a member without an entry (names without regard to\n"
                "case), two entries of one name, every member's data read through with its CRC\n"
                "compared, members stored in a way MORAK does not read, and the files that an\n"
                "interrupted operation leaves behind. One line a problem: GROUP ('-' for the\n"
                "catalogue's own files), the file or entry, and what is wrong, with what to do.\n"
                "Nothing is changed. Exit status 0 when whole, 1 with problems.\n",
                {},
                RunCheck},
};

[[nodiscard]] const CommandSpec* findCommand(std::string_view name) {
    const auto it = std::find_if(kCommands.begin(), kCommands.end(),
                                 [&](const CommandSpec& c) { return c.name == name; });
    return it == kCommands.end() ? nullptr : &*it;
}

[[nodiscard]] std::string usageLine(const CommandSpec& command) {
    return "usage: morak [--drive X=DIR]... " + std::string(command.name) + " " +
           std::string(command.synopsis) + "\n";
}

[[nodiscard]] std::string helpOf(const CommandSpec& command) {
    std::string text = usageLine(command) + "\n" + std::string(command.summary) + ".\n\n" +
                       std::string(command.details);
    if (!command.options.empty()) {
        text += "\nOptions:\n";
        for (const OptionSpec& option : command.options) {
            std::string left = "  " + std::string(option.name);
            if (!option.value.empty()) {
                left += " " + std::string(option.value);
            }
            left.resize(std::max<std::size_t>(left.size() + 2, 19), ' ');
            text += left + std::string(option.help) + "\n";
        }
    }
    return text;
}

}  // namespace

std::string CommandsHelp() {
    std::string text = "Commands (morak COMMAND --help tells more):\n";
    for (const CommandSpec& command : kCommands) {
        std::string left = "  " + std::string(command.name) + " " + std::string(command.synopsis);
        left.resize(std::max<std::size_t>(left.size() + 2, 42), ' ');
        text += left + std::string(command.summary) + "\n";
    }
    return text;
}

int Run(std::span<const std::string> words,
        const std::function<const dos::FileSystem&()>& catalogue, Output& out, Output& err) {
    const CommandSpec* command = findCommand(words.front());
    if (command == nullptr) {
        err << "morak: unknown command '" << words.front() << "'\nTry 'morak --help'.\n";
        return kBadUsage;
    }
    const Parsed parsed = ParseCommandLine(*command, words.subspan(1));
    switch (parsed.what) {
        case Parsed::What::help:
            out << helpOf(*command);
            return kDone;
        case Parsed::What::refuse:
            err << "morak " << command->name << ": " << parsed.refusal << "\nTry 'morak "
                << command->name << " --help'.\n";
            return kBadUsage;
        case Parsed::What::run:
            break;
    }
    const Context context{catalogue, out, err, command->name};
    const int status = command->run(parsed.invocation, context);
    out.flush();
    return status;
}

}  // namespace cli
