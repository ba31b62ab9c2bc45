/*
 * Provides the archive tests with temporary drives, a launcher for the tools and helpers to read
 * and judge results. A Sandbox owns a root directory with C: and D: inside; start() prepares
 * arguments, environment and capture files and forks, and wait() reaps the child, reads the
 * captures and deletes them. StatusPipe adds a channel that the child sees as descriptor 3, and
 * its two ways of reading share one read-ahead buffer. Whatever allocates memory is done before
 * the fork, since the child may make only async-signal-safe calls until exec.
 */
#include "tests/archivers/Sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace archivers::testing {

namespace {

// The parent's environment without any drive of its own, plus the sandbox's drives.
[[nodiscard]] std::vector<std::string> childEnvironment(const Sandbox& sandbox) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The prefix also drops a MORAK_STATUS_FD from outside, which would name a descriptor the
        // child does not have.
        if (std::strncmp(*entry, "MORAK_", 6) != 0) {
            env.emplace_back(*entry);
        }
    }
    env.push_back("MORAK_DRIVE_C=" + sandbox.c().string());
    env.push_back("MORAK_DRIVE_D=" + sandbox.d().string());
    return env;
}

// The result points into the strings, so the vector must outlive it and stay unchanged. execve
// needs the closing null pointer.
[[nodiscard]] std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

[[nodiscard]] int openCapture(const std::filesystem::path& path) {
    // Close-on-exec keeps this descriptor out of other programs; the copies dup2 makes at 1 and 2
    // do not carry the flag.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + path.string());
    }
    return fd;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void startChild(const std::filesystem::path& cwd, const RunOptions& options, int out,
                             int err, char** argv, char** envp) {
    const int input = ::open("/dev/null", O_RDONLY);
    // A failed setup exits with 126 and a failed exec with 127, so neither looks like death by a
    // signal.
    if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(cwd.c_str()) != 0) {
        ::_exit(126);
    }
    // dup2 onto itself would keep close-on-exec: clear it instead.
    if (options.statusFd &&
        (*options.statusFd == 3 ? ::fcntl(3, F_SETFD, 0) : ::dup2(*options.statusFd, 3)) < 0) {
        ::_exit(126);
    }
    if (options.fileSizeLimit) {
        // Soft and hard limit are equal, so an unprivileged program cannot raise it again. The
        // limit survives execve and covers the capture files too.
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

Sandbox::Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "archivers-XXXXXX").string();
    // mkdtemp puts the unique suffix into pattern itself, so root_ is set only after it has
    // returned.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    root_ = pattern;
    std::filesystem::create_directory(c());
    std::filesystem::create_directory(d());
}

Sandbox::~Sandbox() {
    // A test may have taken permissions away; give them back so everything can go.
    std::error_code ec;
    // A directory gets its permissions back before increment() descends into it, so one left at
    // 0555 or 0 can still be emptied. The error_code overloads keep the destructor from throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Changing permissions follows links, which could reach a file outside the sandbox.
        if (!it->is_symlink(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::remove_all(root_, ec);
}

ToolRun Sandbox::run(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) const {
    return wait(start(program, args, options));
}

StartedTool Sandbox::start(const std::string& program, const std::vector<std::string>& args,
                           const RunOptions& options) const {
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = childEnvironment(*this);
    // A variable given replaces the parent's: the first of a name is the one a program reads.
    std::erase_if(envStrings, [&](const std::string& entry) {
        // An entry without '=' makes find return npos; min then takes the whole entry as its name.
        const std::string_view name(entry.data(), std::min(entry.find('='), entry.size()));
        // Whole names are compared: "LD_PRELOAD=x" removes an inherited LD_PRELOAD but not
        // LD_PRELOAD_X.
        return std::any_of(
            options.environment.begin(), options.environment.end(),
            [&](const std::string& given) { return given.compare(0, given.find('='), name) == 0; });
    });
    envStrings.insert(envStrings.end(), options.environment.begin(), options.environment.end());
    // Only now, after the last insert: growing the vector could move the strings and leave the
    // pointers dangling.
    auto argv = pointers(argvStrings);
    auto envp = pointers(envStrings);
    // The number gives overlapping runs separate capture files, .stdout-0, .stdout-1 and so on.
    const std::string run = std::to_string(runs_++);
    StartedTool started{-1, root_ / (".stdout-" + run), root_ / (".stderr-" + run)};
    // A descriptor of the caller's is duplicated, so the close below ends only the copy.
    const int out = options.outputDescriptor
                        ? ::fcntl(*options.outputDescriptor, F_DUPFD_CLOEXEC, 0)
                        : openCapture(options.standardOutput.value_or(started.out));
    const int err = openCapture(started.err);
    started.pid = ::fork();
    if (started.pid == 0) {
        startChild(options.cwd.value_or(c()), options, out, err, argv.data(), envp.data());
    }
    ::close(out);
    ::close(err);
    return started;
}

ToolRun Sandbox::wait(const StartedTool& started) {
    int wstatus = 0;
    ::waitpid(started.pid, &wstatus, 0);
    ToolRun result;
    // The shell's convention: SIGKILL, number 9, becomes 137. expectFailure relies on it to tell a
    // crash from a reported error.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = std::filesystem::exists(started.out) ? readFile(started.out) : std::string();
    result.err = readFile(started.err);
    std::error_code ec;
    std::filesystem::remove(started.out, ec);
    std::filesystem::remove(started.err, ec);
    return result;
}

StatusPipe::StatusPipe() {
    int ends[2];
    // With close-on-exec, a tool started without options() holds no write end that would keep
    // lines() from seeing the end.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    read_ = ends[0];
    write_ = ends[1];
}

StatusPipe::~StatusPipe() {
    for (const int fd : {read_, write_}) {
        // lines() and closeReader() set -1 for an end they closed; closing the old number again
        // could hit a descriptor opened since.
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

RunOptions StatusPipe::options() const {
    RunOptions options;
    options.statusFd = write_;
    // startChild moves this descriptor to 3, the number announced in the environment. The options
    // must be used before lines() closes it.
    options.environment = {"MORAK_STATUS_FD=3"};
    return options;
}

std::optional<std::string> StatusPipe::nextLine(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // Buffered text comes first: if one read brings "a\nb\nc", two calls return "a" and "b",
        // and "c" waits for its line feed.
        if (const std::size_t end = readAhead_.find('\n'); end != std::string::npos) {
            std::string line = readAhead_.substr(0, end);
            readAhead_.erase(0, end + 1);
            return line;
        }
        // The time left is worked out anew on each pass, so data trickling in cannot stretch the
        // bound.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{read_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char buffer[512];
        const ssize_t n = ::read(read_, buffer, sizeof buffer);
        if (n <= 0) {
            return std::nullopt;
        }
        readAhead_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> StatusPipe::lines() {
    // Our own write end must go first, or read would never report the end. A child still holding
    // descriptor 3 keeps this waiting as well.
    if (write_ >= 0) {
        ::close(write_);
        write_ = -1;
    }
    std::string text = std::exchange(readAhead_, {});
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(read_, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    // getline does not tell whether the last line was finished, so "a\nb" gives "a", "b" and this
    // marker.
    if (!text.empty() && text.back() != '\n') {
        result.push_back("(no line feed at the end)");
    }
    return result;
}

void StatusPipe::fill() {
    // Without O_NONBLOCK the write to a full pipe would hang. The flag belongs to the open pipe
    // end, which a child shares, so the old flags are put back.
    const int flags = ::fcntl(write_, F_GETFL);
    ::fcntl(write_, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(write_, block.data(), block.size()) > 0) {
    }
    ::fcntl(write_, F_SETFL, flags);
}

void StatusPipe::closeReader() {
    ::close(read_);
    read_ = -1;
}

std::string pkzip() {
    return PKZIP_PATH;
}
std::string pkunzip() {
    return PKUNZIP_PATH;
}
std::string ukaz() {
    return UKAZ_PATH;
}
std::string faultShim() {
    return FAULT_SHIM_PATH;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string noise(std::size_t size, unsigned seed) {
    // The generator's sequence is fixed by the standard, so equal size and seed give equal bytes
    // and tests can regenerate what they expect.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random()); });
    return bytes;
}

std::vector<std::string> entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> besideArchive(const std::filesystem::path& archive) {
    std::vector<std::string> found;
    // The dots on both sides matter: ".HRY.ZIP.x" counts, HRY.ZIP itself does not.
    const std::string prefix = "." + archive.filename().string() + ".";
    for (const auto& name : entries(archive.parent_path())) {
        if (name.starts_with(prefix)) {
            found.push_back(name);
        }
    }
    return found;
}

bool isOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

bool hasControlBytes(const std::string& text) {
    // The last byte is left out because it should be the line feed; for empty text nothing is
    // subtracted. The cast keeps bytes from 0x80 up from comparing as negative where char is
    // signed.
    return std::any_of(text.begin(), text.end() - (text.empty() ? 0 : 1),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void expectSuccess(const ToolRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(isOneLine(run.out)) << run.out;
    EXPECT_EQ(run.err, "");
}

void expectFailure(const ToolRun& run) {
    EXPECT_NE(run.status, 0);
    EXPECT_LT(run.status, 128) << "killed";
    // A child that never reached its program writes nothing here, so its 126 or 127 does not pass
    // for a proper refusal.
    EXPECT_TRUE(isOneLine(run.err)) << run.err;
    EXPECT_FALSE(hasControlBytes(run.err)) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace archivers::testing
