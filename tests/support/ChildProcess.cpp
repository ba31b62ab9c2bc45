/*
 * Runs a test body in a forked child and brings its report back as text. Two pipes join the
 * processes: the child blocks on the first until release() closes the parent's end, then sets its
 * user and limits in prepare(), runs the body and writes the report to the second. wait() releases
 * the child, reads that pipe to its end, reaps the process and turns an abnormal end into text.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace support {

namespace {

constexpr uid_t kNobody = 65534;

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// The first directory above path that others may not pass through, if any.
std::optional<std::filesystem::path> closedDirectoryAbove(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::weakly_canonical(path, ec).parent_path();
    for (;; dir = dir.parent_path()) {
        struct stat st {};
        // A directory that cannot be examined counts as closed. With /home/u at mode 0700,
        // /home/u/build/x yields /home/u, provided build lets others through.
        if (::stat(dir.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
            return dir;
        }
        if (dir == dir.root_path()) {
            return std::nullopt;
        }
    }
}

// A link to a file the ordinary user cannot reach becomes a copy of that file, its mode kept.
void copyUnreachableTarget(const std::filesystem::path& link) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(link, ec);
    if (ec || !std::filesystem::is_regular_file(target, ec) || !closedDirectoryAbove(target)) {
        return;
    }
    // The link goes first, since its name still leads to the target and copying a file onto itself
    // fails.
    std::filesystem::remove(link, ec);
    std::filesystem::copy_file(target, link, ec);
}

void giveAway(const std::filesystem::path& tree) {
    std::error_code ignored;
    std::vector<std::filesystem::path> entries;
    // The paths are gathered before any change, because the loop below removes and creates entries
    // in the directories being walked. lchown changes a link itself, so targets outside the tree
    // keep their owner.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree, ignored)) {
        entries.push_back(entry.path());
    }
    ::lchown(tree.c_str(), kNobody, kNobody);
    for (const std::filesystem::path& entry : entries) {
        if (std::filesystem::is_symlink(entry, ignored)) {
            copyUnreachableTarget(entry);
        }
        ::lchown(entry.c_str(), kNobody, kNobody);
    }
}

[[nodiscard]] std::string prepare(const ChildOptions& options) {
    if (options.unprivilegedOwning && ::geteuid() == 0) {
        giveAway(*options.unprivilegedOwning);
        // The tree is handed over first and setuid() comes last: once root is given up, neither
        // the change of owner nor the group calls would be allowed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            return "cannot become an ordinary user";
        }
    }
    if (options.fileSizeLimit) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return "cannot limit the file size";
        }
    }
    return {};
}

[[noreturn]] void runChild(const std::function<std::string()>& body, const ChildOptions& options,
                           int startLine, int report) {
    char ignored;
    while (::read(startLine, &ignored, 1) > 0) {
    }
    std::string result = prepare(options);
    if (result.empty()) {
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("the child threw: ") + e.what();
        } catch (...) {
            result = "the child threw";
        }
    }
    // The _exit() that follows skips the exit handlers and stdio buffers inherited from the test
    // program, which must not run or be flushed a second time here.
    writeAll(report, result);
    ::_exit(0);
}

}  // namespace

ChildProcess::ChildProcess(const std::function<std::string()>& body, ChildOptions options) {
    int start[2];
    int report[2];
    // Close-on-exec keeps both pipes out of programs the body starts, which could otherwise hold
    // the report open after the child has gone.
    if (::pipe2(start, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the pipes of a child");
    }
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("cannot fork a child");
    }
    // A pipe reads as ended only when every copy of its write end is closed, so the child must
    // drop its own copy of the start pipe's. runChild() does not return, so the constructor
    // finishes only in the parent.
    if (pid_ == 0) {
        ::close(start[1]);
        ::close(report[0]);
        runChild(body, options, start[0], report[1]);
    }
    ::close(start[0]);
    ::close(report[1]);
    startLine_ = start[1];
    report_ = report[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        (void)wait();
    }
}

std::optional<bool> ChildProcess::inSystemCall(long number) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
    std::string current;
    if (!(in >> current)) {
        return std::nullopt;
    }
    if (current == "running") {
        return false;
    }
    try {
        // The file starts with the call's number in decimal, or -1 when the child is blocked
        // outside a system call.
        return std::stol(current) == number;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ChildProcess::release() {
    if (startLine_ >= 0) {
        ::close(startLine_);
        startLine_ = -1;
    }
}

std::string ChildProcess::wait() {
    release();
    std::string result;
    char buffer[4096];
    ssize_t n;
    // Read before waitpid(): a report larger than the pipe holds would block the child, and both
    // sides would wait for ever.
    while ((n = ::read(report_, buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report_);
    report_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // The status is printed raw: exit code 3 appears as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child died (status " + std::to_string(status) + "): " + result;
    }
    return result;
}

std::optional<std::string> WhyAnOrdinaryUserCannotReach(const std::filesystem::path& tree) {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    // Only the directories above matter, as giveAway() makes the tree itself the child's own.
    if (const std::optional<std::filesystem::path> closed = closedDirectoryAbove(tree)) {
        return "an ordinary user cannot enter " + closed->string() + " to reach " + tree.string();
    }
    return std::nullopt;
}

std::string RunInChild(const std::function<std::string()>& body, ChildOptions options) {
    return ChildProcess(body, std::move(options)).wait();
}

}  // namespace support
