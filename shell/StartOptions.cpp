/*
 * Turns the words of the command line into one StartOptions and composes the help text. The parser
 * goes from left to right, gathers drive values as it meets them, and returns at the first word
 * that settles the action. What follows that word is either handed on as the command's own or not
 * looked at.
 */
#include "shell/StartOptions.h"

namespace shell {

StartOptions ParseStartOptions(const std::vector<std::string_view>& arguments) {
    StartOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // The first deciding word wins: "--help --foo" gives help, while "--foo --help" is
        // refused.
        if (arg == "--help" || arg == "-h") {
            options.action = StartOptions::Action::help;
            return options;
        }
        if (arg == "--version") {
            options.action = StartOptions::Action::version;
            return options;
        }
        const bool ended = arg == "--";
        // "--" itself starts with a dash, so it needs its own test. After it even a dashed word is
        // the command: "-- -x" gives the command "-x". A "--" with nothing behind it leaves the
        // action at run.
        if (!arg.starts_with("-") || ended) {
            const std::size_t from = ended ? i + 1 : i;
            if (from < arguments.size()) {
                options.action = StartOptions::Action::command;
                options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(from),
                                       arguments.end());
            }
            return options;
        }
        // The prefix is 8 characters long, so "--drive=C=/dir" stores "C=/dir".
        if (arg.starts_with("--drive=")) {
            options.drives.emplace_back(arg.substr(8));
        } else if (arg == "--drive" && i + 1 < arguments.size()) {
            // Takes the next word as the value whatever it looks like, and steps past it so that
            // the loop does not read it as an option.
            options.drives.emplace_back(arguments[++i]);
        } else {
            options.action = StartOptions::Action::refuse;
            // A bare "--drive" gets here only as the last word, with no value after it.
            options.refusal = arg == "--drive" ? "--drive needs a value X=DIR"
                                               : "unknown option '" + std::string(arg) + "'";
            return options;
        }
    }
    // Reached with no arguments or with drive options alone; the action is still run.
    return options;
}

// The commands' text goes between two raw literals, in which backslashes as in C:\MORAK stand for
// themselves. The second literal opens with a line break, which parts the commands from the
// options.
std::string UsageText(std::string_view commands) {
    return R"(usage: morak [--drive X=DIR]...
       morak [--drive X=DIR]... COMMAND [ARGUMENT]...
       morak --help | --version

MORAK, a catalogue and safe for source files, on an 80 x 25 text screen.
Without a command it starts in its windows; a command works on the same
catalogue from the shell, for scripts.

)" + std::string(commands) +
           R"(
Options:
  --drive X=DIR  drive X: is the host directory DIR (A to Z; may be repeated)
  -h, --help     print this help and exit
  --version      print the version and exit
  --             ends the options: the next word is the command

Exit status of a command: 0 done (found, whole); 1 not done (none found,
problems, a refused name or file, a duplicate, a missing or failed archiver);
2 a command line not understood, or a group or file named that does not exist.

Environment:
  MORAK_DRIVE_X  the host directory of drive X: (A to Z), as --drive does
  MORAK_PATH     the DOS path of the command shell (default C:\); never
                 where the archivers come from: those are morak's own
  XDG_DATA_HOME  where the per-user installation lies (default ~/.local/share)
  TERM           the terminal type
  LANG, LC_ALL   the character set of the screen and of the commands' text (a
                 command takes the C locale's as UTF-8)

Without any mapping, drive C: is
${XDG_DATA_HOME:-$HOME/.local/share}/morak/drive_c and drive Z: is /.

The catalogue:
  With a drive mapping (MORAK_DRIVE_X or --drive), or in a directory that
  holds a catalogue (SKUPINY.CIT), MORAK works in the working directory.
  Otherwise it works in the per-user installation, C:\MORAK, and makes it
  on the first start, with C:\PKZIP.EXE, C:\PKUNZIP.EXE and C:\UKAZ.EXE
  linked to the archivers installed with morak (../libexec/morak).

See morak(1) for the keys, the windows, the commands and the files of a
catalogue.
)";
}

}  // namespace shell
