/*
 * Holds the table of commands and takes one command line from its first word to its exit status.
 * Run finds the row named by the first word, has ParseCommandLine take the rest apart by that
 * row's options and argument counts, and then prints help, refuses, or opens the catalogue and
 * calls the row's function. Both help texts are built from the same rows, so a row added to the
 * table is found, parsed and documented without a change elsewhere in this file. The option arrays
 * come first because the rows point into them.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/CommandLockWait.h"
#include "cli/CommandRuns.h"
#include "cli/Fields.h"

namespace cli {

namespace {

// A row of kCommands keeps a span over such an array, not a copy, so the array must have static
// storage, as it has here at namespace scope. An entry makes the parser accept the option and the
// help list it; the command's function still has to look it up in the Invocation by the same
// spelling.
constexpr std::array kFindOptions = {
    OptionSpec{"--contents", "", "search the text of every filed file too"},
    OptionSpec{"--group", "GROUP", "search this group alone"},
};

constexpr std::array kAddOptions = WithFieldOptions(std::array{
    OptionSpec{"--delete-original", "", "delete PATH once it is filed"},
});
// The field options are picked from kFieldOptions by index, 1 to 4, so entry 0 is not among them,
// and a change of order there changes which options import takes. An index past the end would not
// compile, since the array is constexpr.
constexpr std::array kImportOptions = {
    OptionSpec{"--recursive", "", "the files of every folder below a directory too"},
    OptionSpec{"--headers", "FILE", "the headers, a row a file (see above)"},
    kFieldOptions[1].option,
    kFieldOptions[2].option,
    kFieldOptions[3].option,
    kFieldOptions[4].option,
    OptionSpec{"--dry-run", "", "file nothing: print the headers it would write"},
    OptionSpec{"--partial", "", "file what can be filed even when some cannot"},
    OptionSpec{"--delete-original", "", "delete each file once all are filed"},
};
// edit has no option besides those WithFieldOptions supplies. The empty array spells out its type
// and size because neither can be deduced from empty braces.
constexpr std::array kEditOptions = WithFieldOptions(std::array<OptionSpec, 0>{});
constexpr std::array kExtractOptions = {
    OptionSpec{"--force", "", "replace a file of that name in DIR"},
};
// --all takes the place of GROUP, so DIR is the one argument beside it, and without it there are
// two. The row can only give the range 1 to 2; the parser does not connect the count with the
// option, so a lone argument without --all also reaches RunExport.
constexpr std::array kExportOptions = {
    OptionSpec{"--all", "", "every group that has entries, each into its own folder"},
    OptionSpec{"--force", "", "replace files of those names in DIR"},
};
// RunCheck asks for this with has("--repair"), so the two spellings must stay the same. The value
// stored is the empty string; only the presence of the key counts.
constexpr std::array kCheckOptions = {
    OptionSpec{"--repair", "", "mend what can be mended without losing a file"},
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
                "Exit status 2 for a group that does not exist.\n",
                {},
                RunList},
    CommandSpec{"show",
                "GROUP FILE",
                2,
                2,
                "A filed file's bytes on standard output",
                "Writes the file as it comes out of the group's archive, without extracting it\n"
                "anywhere. A member that no entry names can be got out this way too. Exit status\n"
                "2 when the group or the file does not exist, 1 when the file cannot be read; of\n"
                "a damaged file what could be read has been written then.\n",
                {},
                RunShow},
    CommandSpec{"find", "TEXT [--contents] [--group GROUP]", 1, 1,
                "The entries whose header or file holds TEXT",
                "Searches the six header fields of every entry of every group, without regard to\n"
                "case or to diacritics ('rizeni' finds 'Řízení'), and with --contents also the\n"
                "text of every filed file, line by line, read out of the archives in memory.\n"
                "One line a hit: GROUP, FILE and description separated by tabs, and for a hit in\n"
                "a file's text a tab, the line's number, ':' and the line. Exit status 0 with\n"
                "hits, 1 with none, as grep has it, 2 for a group that does not exist.\n",
                kFindOptions, RunFind},
    CommandSpec{"add", "GROUP PATH [--FIELD TEXT]...", 2, 2,
                "Files the file at PATH into the group",
                "Files a file as Add new does: the header of the options (each field left out is\n"
                "blank, each cut to its width), the file under its own name, which the\n"
                "catalogue must be able to hold (at most 12 characters of printable ASCII\n"
                "without blanks, commas, '<', '>', '|' or '\\', and none of the catalogue's own\n"
                "files). PATH is a path of this system, absolute or from the working directory.\n"
                "A name the group holds already, in any letter case, is refused. Exit status 1\n"
                "for a refused name or file, a duplicate, a missing archiver or a failure, said\n"
                "on standard error (a failed archiver leaves no entry behind); 2 for a group\n"
                "that does not exist.\n",
                kAddOptions, RunAdd},
    CommandSpec{"import", "GROUP PATH... [--recursive] [--headers FILE]...", 2, SIZE_MAX,
                "Files many files into the group at once",
                "Files every regular file PATH names (a directory: the files directly in it;\n"
                "with --recursive its whole tree) in one operation: the group locked once, one\n"
                "archiver run, so that a kill at any point leaves all of them filed or none.\n"
                "Each is filed as 'morak add' files it: the same names refused, the same\n"
                "duplicate check (against the group and among these files, names without\n"
                "regard to case); a name the catalogue cannot hold is never changed.\n"
                "Each field of a file's header comes from its row of the --headers file,\n"
                "else from the option, else from the file: the description from its first\n"
                "comment line, the language from its extension, the date from its time. A\n"
                "headers file is tab-separated UTF-8, its first line naming its columns\n"
                "(Description, Author, Filename, Date, Language, Origin: as 'morak export'\n"
                "writes them); rows match files by name without regard to case, and a row\n"
                "that matches no file is not filed. A longer text is cut to its field.\n"
                "One line a file on standard output: the path, a tab and what became of it.\n"
                "Exit status 0 when every file was filed; 1 when some could not be, and then\n"
                "none is, unless --partial files the rest.\n",
                kImportOptions, RunImport},
    CommandSpec{"export", "GROUP|--all DIR [--force]", 1, 2,
                "Writes a group's files and headers into DIR",
                "Writes the file of every entry of GROUP into DIR/BASE/ (BASE the group's base\n"
                "name, HRY for GAMES) with the time it was filed with, and the headers as\n"
                "DIR/BASE.tsv, which 'morak import GROUP DIR/BASE --headers DIR/BASE.tsv'\n"
                "files again as they were. DIR is made when missing. A file of that name is\n"
                "never replaced unless --force is given; nor is anything followed that a link\n"
                "stands for. An entry whose file cannot be written (its name is another\n"
                "entry's, or one the target cannot hold) is said on standard error. Exit\n"
                "status 1 when something was not written.\n",
                kExportOptions, RunExport},
    CommandSpec{"edit", "GROUP FILE --FIELD TEXT...", 2, 2, "Rewrites fields of an entry's header",
                "Rewrites the fields given of the entry's header, as Edit Header does; the others\n"
                "stay as they are. The file name is not a field to edit. Exit status 2 when the\n"
                "group or the entry does not exist, 1 when the record cannot be written.\n",
                kEditOptions, RunEdit},
    CommandSpec{"remove",
                "GROUP FILE",
                2,
                2,
                "Takes a file out of the catalogue",
                "Removes the entry and its file from the group's archive, as Remove does, without\n"
                "asking. A file of the archive that no entry names (see check) is taken out of\n"
                "the archive alone, so that once 'morak show' has got it out it can be filed\n"
                "again. Exit status 2 when the group or the file does not exist, 1 when the\n"
                "archiver is missing or failed; the entry then stays.\n",
                {},
                RunRemove},
    CommandSpec{"extract", "GROUP FILE DIR [--force]", 3, 3,
                "Writes a filed file into the directory DIR",
                "Extracts the entry's file into DIR (a path of this system) under its own name,\n"
                "as Extract does, asking nothing. A file of that name in DIR is never replaced\n"
                "unless --force is given. Exit status 2 when the group or the entry does not\n"
                "exist; 1 when DIR is no directory, a file of that name is there, or the\n"
                "archiver is missing or failed.\n",
                kExtractOptions, RunExtract},
    CommandSpec{"check", "[--repair] [GROUP]", 0, 1, "Proves the catalogue (or one group) whole",
                "Compares every group's record file, counter file and archive: records that are\n"
                "not whole, a counter that is not the number of records, an entry without its\n"
                "file in the archive and a member without an entry (names without regard to\n"
                "case), two entries of one name, every member's data read through with its CRC\n"
                "compared, members stored in a way MORAK does not read, the files that an\n"
                "interrupted operation leaves behind (its note, its temporaries, the list\n"
                "files, the empty archive of a first add), what blocks the catalogue (a link,\n"
                "directory or FIFO where one of its files should be, a note MORAK did not\n"
                "write), and the archivers (C:\\PKZIP.EXE, C:\\PKUNZIP.EXE, MORAK's own\n"
                "helpers). An archive is read as pkunzip reads it, but an add to it that was\n"
                "stopped is only said, not settled. A group that another run is changing now\n"
                "is said to be under way, and not checked: check never waits for it.\n"
                "One line a problem: GROUP ('-' for the\n"
                "catalogue's own files), the file or entry, and what is wrong, with what to do.\n"
                "Nothing is changed unless --repair is given. Exit status 0 when whole, 1 with\n"
                "problems, 2 for a group that does not exist.\n"
                "\n"
                "--repair mends what can be mended without losing a file, a line each thing it\n"
                "did, in the same columns, its text starting 'mended: ': an add to an archive\n"
                "that was stopped settled, as the next archiver run would; an operation cut\n"
                "short finished or undone, as the next start would; an entry whose file the\n"
                "archive does not hold marked removed (never while the archive is missing\n"
                "altogether); the counter set to the number of records; list files, the\n"
                "temporaries and empty archive a killed run left, and the notes of views\n"
                "that did not end, removed. It waits for a change under way first. It\n"
                "deletes no other file, no member or record, and leaves what blocks the\n"
                "catalogue. Then it says the problems left;\n"
                "exit status 0 when the catalogue is whole after.\n",
                kCheckOptions, RunCheck},
};

// The match is exact and heeds letter case, so 'List' finds nothing and gives null. A pointer
// found stays valid for the whole run, as it points into the constant table, and the command's
// name in Context relies on that.
[[nodiscard]] const CommandSpec* findCommand(std::string_view name) {
    const auto it = std::find_if(kCommands.begin(), kCommands.end(),
                                 [&](const CommandSpec& c) { return c.name == name; });
    return it == kCommands.end() ? nullptr : &*it;
}

// The line ends in its own newline, so the one that helpOf adds leaves a blank line. --drive is
// shown before the command's name because the words after the name are matched against the
// command's own options.
[[nodiscard]] std::string usageLine(const CommandSpec& command) {
    return "usage: morak [--drive X=DIR]... " + std::string(command.name) + " " +
           std::string(command.synopsis) + "\n";
}

// Every command's own option besides those it names.
constexpr OptionSpec kHelpOption{"-h, --help", "", "print this help and exit"};

[[nodiscard]] std::string helpOf(const CommandSpec& command) {
    // The summary in the table has no full stop, so one is added here, while the details end in a
    // newline, so a single further one makes the blank line before the note on locks. The seconds
    // come from kLockPatience, the default patience of CommandLockWait, so the help follows a
    // change to it.
    std::string text = usageLine(command) + "\n" + std::string(command.summary) + ".\n\n" +
                       std::string(command.details) +
                       "\nA lock that another run holds is waited for, as a line on standard "
                       "error says;\nafter " +
                       std::to_string(kLockPatience.count()) +
                       " seconds, or at once on Ctrl+C, the command gives up with exit status "
                       "1.\n";
    // A copy, since the span is read-only and cannot grow. The help option is added for display
    // alone: its name is a label for two spellings, and ParseCommandLine handles both itself
    // before it looks at the table.
    std::vector<OptionSpec> options(command.options.begin(), command.options.end());
    options.push_back(kHelpOption);
    std::vector<std::string> lefts;
    // The left part is at least 19 wide, and wider where an option with two blanks after it needs
    // more: '  --group GROUP' has 15 characters and fits, while '  --delete-original', with 19,
    // widens it to 21.
    std::size_t column = 19;
    // The width is known only when the longest left part has been seen, so the parts wait in
    // lefts, in the order of options, and the second loop pairs the two by index.
    for (const OptionSpec& option : options) {
        std::string left = "  " + std::string(option.name);
        if (!option.value.empty()) {
            left += " " + std::string(option.value);
        }
        column = std::max(column, left.size() + 2);
        lefts.push_back(std::move(left));
    }
    text += "\nOptions:\n";
    for (std::size_t i = 0; i < lefts.size(); ++i) {
        // This only pads and cannot cut, as column is at least two more than the length of each
        // part.
        lefts[i].resize(column, ' ');
        text += lefts[i] + std::string(options[i].help) + "\n";
    }
    return text;
}

}  // namespace

std::string CommandsHelp() {
    // Each summary in one column; a synopsis too long for its place gets it on the next line.
    constexpr std::size_t kSummaryColumn = 36;
    std::string text = "Commands (morak COMMAND --help tells more):\n";
    for (const CommandSpec& command : kCommands) {
        std::string left = "  " + std::string(command.name) + " " + std::string(command.synopsis);
        // At least two blanks must part synopsis and summary, so the longest left side that fits
        // has 34 characters, as '  extract GROUP FILE DIR [--force]' has. The one for find has 40
        // and goes out on its own line; left is then emptied, so the resize below turns it into 36
        // blanks.
        if (left.size() + 2 > kSummaryColumn) {
            text += left + "\n";
            left.clear();
        }
        left.resize(kSummaryColumn, ' ');
        text += left + std::string(command.summary) + "\n";
    }
    return text;
}

// words must hold at least the command's name, since front() on an empty span is undefined.
// Nothing is caught here: what catalogue() or a command throws goes on to the caller.
int Run(std::span<const std::string> words,
        const std::function<const dos::FileSystem&()>& catalogue, const catalog::Helpers& helpers,
        Output& out, Output& err, const std::filesystem::path& workingDirectory) {
    const CommandSpec* command = findCommand(words.front());
    if (command == nullptr) {
        err << "morak: unknown command '" << err.locale().shown(words.front())
            << "'\nTry 'morak --help'.\n";
        return kBadUsage;
    }
    const std::string who = "morak " + std::string(command->name);
    // The name is dropped, as the parser expects only what follows it. The locale is that of err
    // because a refusal is written there. The Invocation holds its own copies of the words.
    const Parsed parsed = ParseCommandLine(*command, words.subspan(1), err.locale());
    // Help and refusals return before catalogue() is called, so both work where no catalogue can
    // be opened.
    switch (parsed.what) {
        case Parsed::What::help:
            out << helpOf(*command);
            return StatusOnceWritten(kDone, out, err, who);
        case Parsed::What::refuse:
            err << who << ": " << parsed.refusal << "\nTry '" << who << " --help'.\n";
            return kBadUsage;
        case Parsed::What::run:
            break;
    }
    // The catalogue is found before the command runs, so that a place that is none ends the
    // command line at once, whatever the command would have caught.
    (void)catalogue();
    // The values stand in the order of Context's members. It refers to helpers and the outputs
    // without owning them, so it must not outlive them; an object that keeps a reference to the
    // Context, as HeldSignals does, must end before this call does.
    const Context context{catalogue, helpers, out, err, command->name, workingDirectory};
    // The command has run to its end before StatusOnceWritten is called, since its result is an
    // argument; what Run returns is the answer of StatusOnceWritten, not the command's own status.
    // The call through run needs no null check because each row of kCommands names a function.
    return StatusOnceWritten(command->run(parsed.invocation, context), out, err, who);
}

}  // namespace cli
