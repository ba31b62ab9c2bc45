#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "dos/CommandShell.h"
#include "dos/DosError.h"

// The shell's reading of a command line: words at blanks, and ">" for standard output. Every
// other character is part of a word; nothing here can start a second command.

namespace dos {

namespace {

[[nodiscard]] bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

[[nodiscard]] std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

void setRedirection(CommandLine& command, std::string_view file) {
    if (file.find('>') != std::string_view::npos) {
        throw DosError(ErrorCode::BadFileName);
    }
    command.redirectTo = std::string(file);
}

}  // namespace

// "X.C>list.lst", "> list.lst" and ">list.lst" all redirect; a redirection may stand anywhere
// on the line, and the last one counts, as with DOS.
CommandLine parseCommandLine(std::string_view line) {
    CommandLine command;
    std::vector<std::string> plain;
    bool fileFollows = false;
    for (std::string_view word : words(line)) {
        if (fileFollows) {
            setRedirection(command, word);
            fileFollows = false;
            continue;
        }
        std::size_t arrow = word.find('>');
        if (arrow == std::string_view::npos) {
            plain.emplace_back(word);
            continue;
        }
        if (arrow > 0) {
            plain.emplace_back(word.substr(0, arrow));
        }
        std::string_view file = word.substr(arrow + 1);
        if (file.empty()) {
            fileFollows = true;
        } else {
            setRedirection(command, file);
        }
    }
    if (fileFollows) {
        throw DosError(ErrorCode::BadFileName);
    }
    if (!plain.empty()) {
        command.program = std::move(plain.front());
        command.arguments.assign(std::make_move_iterator(plain.begin() + 1),
                                 std::make_move_iterator(plain.end()));
    }
    return command;
}

}  // namespace dos
