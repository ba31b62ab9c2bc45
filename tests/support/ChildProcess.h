#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace support {

// How a child runs: as an ordinary user, so that permission bits hold even when the tests run
// as root (the tree at owned is handed to that user first, and a link in it to a program that
// user could not reach, one in a build tree under a private home say, becomes a copy of the
// program); with a limit on the size of the files it writes (SIGXFSZ ignored, so a write past
// the limit fails as on a full disk).
struct ChildOptions {
    std::optional<std::filesystem::path> unprivilegedOwning;
    std::optional<rlim_t> fileSizeLimit;
};

// A body run in a forked child process. The child waits at a start line until release() (or
// wait()), so that several children can be let go at once. The body's result, a report in
// words, comes back through a pipe; what failed in the child must be said there, since the
// test framework's checks do not reach the parent.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<std::string()>& body, ChildOptions options = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    [[nodiscard]] pid_t pid() const { return pid_; }
    void release();
    // Whether the child is blocked in that system call now (read from /proc); nothing where
    // the system does not tell.
    [[nodiscard]] std::optional<bool> inSystemCall(long number) const;
    // The body's report, or a text saying how the child failed or died.
    [[nodiscard]] std::string wait();

private:
    pid_t pid_ = -1;
    int startLine_ = -1;  // write end: closing it lets the child go
    int report_ = -1;     // read end
};

// Why a child that runs as an ordinary user cannot reach that tree, for the test to skip with:
// a directory above it that others may not enter (a private temporary directory). Nothing when
// it can, or when the tests do not run as root and so the child keeps its user.
[[nodiscard]] std::optional<std::string> WhyAnOrdinaryUserCannotReach(
    const std::filesystem::path& tree);

// One body in a child, run to its end: its report.
[[nodiscard]] std::string RunInChild(const std::function<std::string()>& body,
                                     ChildOptions options = {});

}  // namespace support
