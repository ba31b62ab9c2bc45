/*
 * Turns the argument lists of three command-line tools into command structures, judging by count,
 * order and spelling alone; no file is opened. Each parser returns either a filled-in command or
 * nullopt, and empty operands count as bad usage throughout.
 */
#include "archivers/Commands.h"

#include <algorithm>

#include "archivers/ArchiveNames.h"

namespace archivers {

namespace {

// A lone "-" is no option, so it can stand as an operand.
[[nodiscard]] bool isOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

[[nodiscard]] bool allGiven(std::span<const std::string> args) {
    return std::none_of(args.begin(), args.end(), [](const std::string& a) { return a.empty(); });
}

}  // namespace

std::optional<PkzipCommand> parsePkzip(std::span<const std::string> args) {
    if (args.size() != 3 || !allGiven(args.subspan(1))) {
        return std::nullopt;
    }
    // Must come before the plain -a case, which would take "@files" as a path. A bare "@" falls
    // through and is added as a file of that name.
    if (sameName(args[0], "-a") && args[2].starts_with('@') && args[2].size() > 1) {
        return AddListCommand{args[1], args[2].substr(1)};
    }
    if (sameName(args[0], "-a")) {
        return AddCommand{args[1], args[2]};
    }
    if (sameName(args[0], "-d")) {
        return DeleteCommand{args[1], args[2]};
    }
    return std::nullopt;
}

std::optional<ExtractCommand> parsePkunzip(std::span<const std::string> args) {
    ExtractCommand command;
    bool extract = false;
    std::size_t next = 0;
    for (; next < args.size() && isOption(args[next]); ++next) {
        if (sameName(args[next], "-e")) {
            extract = true;
        } else if (sameName(args[next], "-o")) {
            command.overwrite = true;
        } else {
            return std::nullopt;
        }
    }
    // Options end at the first operand: in "-e A.ZIP X.TXT -o" the last word becomes the
    // directory.
    const auto operands = args.subspan(next);
    if (!extract || operands.size() < 2 || operands.size() > 3 || !allGiven(operands)) {
        return std::nullopt;
    }
    command.archive = operands[0];
    command.member = operands[1];
    if (operands.size() == 3) {
        command.directory = operands[2];
    }
    return command;
}

std::optional<ListCommand> parseUkaz(std::span<const std::string> args) {
    if (args.size() != 1 || args[0].empty() || isOption(args[0])) {
        return std::nullopt;
    }
    return ListCommand{args[0]};
}

}  // namespace archivers
