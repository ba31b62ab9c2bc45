/*
 * Decides whether the terminal can show the screen, before anything is drawn. The environment is
 * checked first, then the terminfo entry is loaded and reduced to a Description and a flag for
 * cursor addressing. The two refusal functions turn these facts into a message or nothing, without
 * touching the terminal, and a message is thrown as TerminalUnusable.
 */
#include "ui/terminal/TerminalCheck.h"

#include <unistd.h>

#include <cstdlib>

// The terminfo calls alone; term.h defines a macro for every capability name, so nothing else
// may live in this file's reach of it.
#include <curses.h>
#include <term.h>

namespace ui {

void requireUsableTerminal() {
    const char* type = std::getenv("TERM");
    if (std::optional<std::string> refusal =
            term::environmentRefusal(type, ::isatty(STDIN_FILENO) == 1)) {
        throw TerminalUnusable(*refusal);
    }
    int status = 0;
    term::Description description = term::Description::found;
    bool addressesCursor = false;
    // With a status pointer, setupterm reports a failure here instead of printing a message and
    // ending the program. The type is not null at this point, since environmentRefusal has turned
    // that away.
    if (setupterm(type, STDIN_FILENO, &status) == OK) {
        if (tigetflag("hc") > 0) {
            description = term::Description::hardcopy;
        }
        const char* cup = tigetstr("cup");
        // tigetstr gives null for a capability the terminal lacks and -1, cast to a pointer, for a
        // name that is no string capability. The test comes before del_curterm, which frees the
        // entry the string belongs to.
        addressesCursor = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != 0;
        del_curterm(cur_term);
    } else {
        description = status == -1  ? term::Description::noDatabase
                      : status == 1 ? term::Description::hardcopy
                                    : term::Description::unknown;
    }
    if (std::optional<std::string> refusal =
            term::descriptionRefusal(type, description, addressesCursor)) {
        throw TerminalUnusable(*refusal);
    }
}

}  // namespace ui

namespace ui::term {

std::optional<std::string> environmentRefusal(const char* termVariable, bool inputIsTerminal) {
    if (termVariable == nullptr || *termVariable == '\0') {
        return "TERM is not set";
    }
    if (!inputIsTerminal) {
        return "standard input is not a terminal";
    }
    return std::nullopt;
}

std::optional<std::string> descriptionRefusal(std::string_view type, Description description,
                                              bool addressesCursor) {
    const std::string quoted = "'" + std::string(type) + "'";
    switch (description) {
        case Description::unknown:
            return "the terminal type " + quoted + " is not known";
        case Description::noDatabase:
            return "no terminal descriptions (terminfo) can be found for " + quoted;
        case Description::hardcopy:
            return "the terminal type " + quoted + " cannot show the screen";
        case Description::found:
            // A description alone is not enough: "dumb" is found but has no cup, so it is refused
            // below.
            break;
    }
    if (!addressesCursor) {
        return "the terminal type " + quoted + " cannot show the screen";
    }
    return std::nullopt;
}

}  // namespace ui::term
