#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace archivers::testing {

// What a program run left: its exit status and both outputs.
struct ToolRun {
    int status = -1;  // the exit status, 128 + signal when killed
    std::string out;
    std::string err;
};

struct RunOptions {
    std::optional<std::filesystem::path> cwd;             // the sandbox's C: when not given
    std::optional<rlim_t> fileSizeLimit;                  // RLIMIT_FSIZE of the child
    std::vector<std::string> environment;                 // "NAME=value" entries set in the child's
    std::optional<std::filesystem::path> standardOutput;  // a file to write to, not captured
    std::optional<int> outputDescriptor;  // standard output, not captured (a pipe's write end)
    std::optional<int> statusFd;  // given to the child as its descriptor 3, as MORAK gives it
};

// A program started and not yet waited for.
struct StartedTool {
    pid_t pid = -1;
    std::filesystem::path out;  // where its outputs are captured
    std::filesystem::path err;
};

// A temporary DOS machine: drive C: and drive D: are directories of a fresh temporary root,
// removed with everything in it at the end. Programs run with that drive map only.
class Sandbox {
public:
    // construction
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();

    // queries
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    [[nodiscard]] std::filesystem::path c() const { return root_ / "c"; }
    [[nodiscard]] std::filesystem::path d() const { return root_ / "d"; }

    // operations
    // Runs program (a path) with args, standard input from /dev/null.
    [[nodiscard]] ToolRun run(const std::string& program, const std::vector<std::string>& args,
                              const RunOptions& options = {}) const;
    // The same in two steps, so that runs can overlap or be sent signals.
    [[nodiscard]] StartedTool start(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const RunOptions& options = {}) const;
    [[nodiscard]] static ToolRun wait(const StartedTool& started);

private:
    std::filesystem::path root_;
    mutable int runs_ = 0;  // names each run's capture files
};

// MORAK's end of a tool's status channel, as a test reads it: a pipe whose write end the tool
// gets as descriptor 3 (MORAK_STATUS_FD=3), read to its end once the tool has ended.
class StatusPipe {
public:
    // construction
    StatusPipe();
    StatusPipe(const StatusPipe&) = delete;
    StatusPipe& operator=(const StatusPipe&) = delete;
    ~StatusPipe();

    // queries
    // Options that hand the channel to a run.
    [[nodiscard]] RunOptions options() const;

    // operations
    // The next line written to the channel while the tool runs, waited for no longer than
    // bound; nullopt when none came.
    [[nodiscard]] std::optional<std::string> nextLine(std::chrono::milliseconds bound);
    // Everything written to the channel (after the lines nextLine gave), once every writer has
    // closed it; closes the write end.
    [[nodiscard]] std::vector<std::string> lines();
    // Fills the pipe until it takes no more, as a reader that never reads leaves it.
    void fill();
    // Closes the read end: the tool writes into a pipe no one reads (SIGPIPE, EPIPE).
    void closeReader();

private:
    int read_ = -1;
    int write_ = -1;
    std::string readAhead_;  // what nextLine read past its line
};

// The independent readers and writers the tests hold our archives against, where installed.
inline const std::string zipProgram = "/usr/bin/zip";
inline const std::string unzipProgram = "/usr/bin/unzip";
inline const std::string pythonProgram = "/usr/bin/python3";

[[nodiscard]] std::string pkzip();
[[nodiscard]] std::string pkunzip();
[[nodiscard]] std::string ukaz();
// The library that, preloaded, makes the call named by ARCHIVERS_FAULT fail (FaultShim.cpp).
[[nodiscard]] std::string faultShim();

void writeFile(const std::filesystem::path& path, const std::string& bytes);
[[nodiscard]] std::string readFile(const std::filesystem::path& path);
// Bytes that deflate cannot shrink, the same for the same seed.
[[nodiscard]] std::string noise(std::size_t size, unsigned seed = 1);
// The names in a directory, sorted.
[[nodiscard]] std::vector<std::string> entries(const std::filesystem::path& directory);
// What the tools leave beside an archive (".HRY.ZIP.intent", ".HRY.ZIP.pkzip-XXXXXX"): nothing,
// once a run has ended.
[[nodiscard]] std::vector<std::string> besideArchive(const std::filesystem::path& archive);
// Whether the text is exactly one line ending in a line feed.
[[nodiscard]] bool isOneLine(const std::string& text);
// Whether the text holds control bytes other than its final line feed.
[[nodiscard]] bool hasControlBytes(const std::string& text);

// A tool's success: status 0, its one-line result on standard output, nothing on standard error.
void expectSuccess(const ToolRun& run);
// A tool's failure: a non-zero status (not a kill), one escaped line of reason on standard
// error, nothing on standard output.
void expectFailure(const ToolRun& run);

}  // namespace archivers::testing
