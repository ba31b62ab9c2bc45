/*
 * Keeps the small text note that tells of an append under way beside its archive. recordIntent
 * writes what textOf builds and forces it to the disk before the append writes into the archive. A
 * later run reads it back with findIntent, whose parse accepts only that form, and removeIntent
 * drops it once the matter is settled. All of them reach the file through intentName and an open
 * directory descriptor, so they agree on where it lies.
 */
#include "archivers/AppendIntent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "ui/dos/DosError.h"
#include "ui/dos/Fd.h"

namespace archivers {

namespace {

constexpr std::string_view heading = "pkzip append\n";
constexpr std::string_view lengthKey = "old length ";
constexpr std::string_view inodeKey = "inode ";
// Far more than any intent pkzip writes: a larger file is not one.
constexpr std::size_t longestIntent = 128;

[[nodiscard]] std::string textOf(const AppendIntent& intent) {
    return std::string(heading) + std::string(lengthKey) + std::to_string(intent.oldLength) + "\n" +
           std::string(inodeKey) + std::to_string(intent.inode) + "\n";
}

// "KEY DIGITS\n" at the start of text, taken off it.
[[nodiscard]] std::optional<std::uint64_t> takeNumber(std::string_view& text,
                                                      std::string_view key) {
    if (!text.starts_with(key)) {
        return std::nullopt;
    }
    text.remove_prefix(key.size());
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "old length 512\n" gives 512. Without the newline the number may have been cut short, so
    // "old length 51" is refused, not taken for 51. Missing digits and a number beyond 64 bits
    // fail too.
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() ||
        *end != '\n') {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return value;
}

[[nodiscard]] std::optional<AppendIntent> parse(std::string_view text) {
    if (!text.starts_with(heading)) {
        return std::nullopt;
    }
    text.remove_prefix(heading.size());
    const auto length = takeNumber(text, lengthKey);
    const auto inode = length ? takeNumber(text, inodeKey) : std::nullopt;
    if (!inode || !text.empty()) {
        return std::nullopt;
    }
    return AppendIntent{*length, *inode};
}

[[nodiscard]] bool isRegular(int directoryFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

}  // namespace

std::string intentName(std::string_view archiveName) {
    return "." + std::string(archiveName) + ".intent";
}

void recordIntent(int directoryFd, std::string_view archiveName, const AppendIntent& intent) {
    const std::string name = intentName(archiveName);
    // O_NOFOLLOW makes a symbolic link at the name an error, and O_NONBLOCK keeps the open from
    // waiting on a FIFO.
    const dos::Fd fd(::openat(directoryFd, name.c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                              0644));
    if (!fd.valid()) {
        dos::throwErrno(errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        dos::throwErrno(errno);
    }
    dos::requireRegular(st);
    try {
        dos::writeAll(fd.get(), textOf(intent));
        // Syncing the file does not make its name durable, so the directory is synced too;
        // otherwise a power cut could leave a half-written append with no note of it.
        if (::fsync(fd.get()) != 0 || ::fsync(directoryFd) != 0) {
            dos::throwErrno(errno);
        }
    } catch (...) {
        // Nothing of the archive has been touched yet: the intent is void.
        ::unlinkat(directoryFd, name.c_str(), 0);
        throw;
    }
}

bool intentPresent(int directoryFd, std::string_view archiveName) {
    return isRegular(directoryFd, intentName(archiveName));
}

std::optional<FoundIntent> findIntent(int directoryFd, std::string_view archiveName) {
    const std::string name = intentName(archiveName);
    if (!isRegular(directoryFd, name)) {
        return std::nullopt;
    }
    const dos::Fd fd(
        ::openat(directoryFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // Asked again of the open descriptor, as the name may have changed hands since isRegular
    // looked. A note that cannot be used gives an empty FoundIntent, not nullopt: judgeAppend
    // calls it stale, and settling then removes it.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > static_cast<off_t>(longestIntent)) {
        return FoundIntent{};
    }
    char text[longestIntent];
    std::size_t got = 0;
    try {
        got = dos::readUpTo(fd.get(), 0, text, sizeof text);
    } catch (const dos::DosError&) {
        return FoundIntent{};
    }
    return FoundIntent{parse(std::string_view(text, got))};
}

int removeIntent(int directoryFd, std::string_view archiveName) {
    const std::string name = intentName(archiveName);
    // A note already gone counts as removed, so the call can be repeated.
    if (::unlinkat(directoryFd, name.c_str(), 0) == 0 || errno == ENOENT) {
        return 0;
    }
    return errno;
}

}  // namespace archivers
