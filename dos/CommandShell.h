#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"

namespace dos {

// What a redirection does with what lies at the file's name. DOS's ">" makes the file or
// empties the one there. A caller's own scratch file is made anew: whatever lies at the name (a
// link, a FIFO, a file a killed run left) is removed without being followed or opened, then the
// file is created, never opened through a link; a directory there is refused and kept.
enum class Redirection { createOrEmpty, madeAnew };

// A command line split as the shell reads it: the program, its arguments, and the file of the
// current directory that standard output goes to ("> file" or ">file"), if any.
struct CommandLine {
    std::string program;
    std::vector<std::string> arguments;
    std::string redirectTo;  // empty: no redirection
    Redirection redirection = Redirection::createOrEmpty;
};

[[nodiscard]] CommandLine parseCommandLine(std::string_view line);

// The host path of the program as DOS finds it: the current directory, then the DOS path
// (MORAK_PATH, DOS directories separated by ';', default "C:\"), then the host PATH; the name
// as given, then with .COM and .EXE; without regard to case. Throws "File not found".
[[nodiscard]] std::filesystem::path findProgram(const FileSystem& fs, std::string_view program);

// Where programs are looked for: the DOS path and the host PATH.
struct ProgramSearch {
    std::string dosPath = "C:\\";  // MORAK_PATH
    std::string hostPath;          // PATH; only absolute directories count
    // MORAK_PATH (default "C:\") and PATH (default "/usr/local/bin:/usr/bin:/bin").
    [[nodiscard]] static ProgramSearch fromEnvironment();
};

// The same search over a given DOS path and host PATH. A program found but not executable is
// passed over; when nothing else is found it throws "Permission denied".
[[nodiscard]] std::filesystem::path findProgram(const FileSystem& fs, std::string_view program,
                                                const ProgramSearch& search);

// Runs a command line in the current directory without any host shell, standard input from
// /dev/null, the drive map in the child's environment; waits and returns the exit status
// (128 + signal number when the child was killed). The child runs in a process group of its
// own: a hang-up of the terminal or a Ctrl+C meant for us does not stop it halfway, and we wait
// for it to end as we would have. A program that cannot be found or run
// throws its DosError ("File not found", "Permission denied", ...).
[[nodiscard]] int runCommand(const FileSystem& fs, std::string_view commandLine);
// The child's standard error goes where its standard output goes: the redirection file, or
// /dev/null without one, since the screen belongs to the terminal.
[[nodiscard]] int runCommand(const FileSystem& fs, std::string_view commandLine,
                             const ProgramSearch& search);
// The same for a command line already split into its words.
[[nodiscard]] int runCommand(const FileSystem& fs, const CommandLine& command);
[[nodiscard]] int runCommand(const FileSystem& fs, const CommandLine& command,
                             const ProgramSearch& search);

// Each whole line a child writes on its status channel, without its "\n".
using StatusLines = std::function<void(std::string_view line)>;

// Hears a child on its status channel while the shell waits for it; while the child says it is
// waiting for something that is the listener's to be asked about (a lock that another program
// holds), the shell asks it whether to go on, and gives the child up when it says no.
class StatusListener {
public:
    virtual ~StatusListener() = default;
    // Each whole line the child writes there, without its "\n".
    virtual void heard(std::string_view line) = 0;
    // Whether the child waits so now, as far as it has said.
    [[nodiscard]] virtual bool childWaits() const { return false; }
    // Asked again and again while childWaits(), in place of the shell's own wait for the next
    // line; each answer comes after a short wait of its own (a tenth of a second or so). False
    // gives the child up: its process group is sent SIGTERM (an archiver then undoes what it
    // began and ends), and the shell waits for its end as always. What it throws gives the
    // child up too, and is thrown on once the child has ended.
    [[nodiscard]] virtual bool keepWaiting() { return true; }
};

// The descriptor a child finds its status channel on, named to it by MORAK_STATUS_FD.
inline constexpr int kStatusFd = 3;

// The same with a status channel: the write end of a pipe is the child's descriptor kStatusFd,
// and status hears each line the child writes there while the shell waits for it. A last line
// without its "\n" is handed over as it is. A handler that throws hears no more: the shell
// still waits for the child's end, then throws that on.
[[nodiscard]] int runCommand(const FileSystem& fs, const CommandLine& command,
                             const ProgramSearch& search, const StatusLines& status);

// The same with the program named exactly by its host path: nothing is looked for, whatever the
// current directory, the DOS path or the host PATH hold. command.program is only the name the
// program is given as its argv[0]. A program that is not there is "File not found".
[[nodiscard]] int runProgram(const FileSystem& fs, const std::filesystem::path& program,
                             const CommandLine& command, const StatusLines& status);
// The same, the channel heard by a listener.
[[nodiscard]] int runProgram(const FileSystem& fs, const std::filesystem::path& program,
                             const CommandLine& command, StatusListener& listener);

}  // namespace dos
