/*
 * Keeps the small text file beside an archive that describes an append in progress. recordIntent
 * turns an AppendIntent into a heading and one line a field; findIntent reads such a file back
 * through parse, and asks isTorn whether it is merely the start of one. Writing and reading share
 * the order of keys and fieldsOf, which is the file format. appendMembers records the intent
 * before it writes into the archive, and settling a stopped append removes it once the decision is
 * carried out.
 */
#include "archivers/AppendIntent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>

#include "archivers/ArchiveFile.h"
#include "dos/DosError.h"
#include "dos/Fd.h"

namespace archivers {

namespace {

constexpr std::string_view heading = "pkzip append\n";
// The fields after the heading, in their order; an intent of the earlier layout ends after the
// first two.
constexpr std::array<std::string_view, 10> keys{
    "old length ", "inode ",    "directory at ", "records ",     "entries ",
    "ends at ",    "saved at ", "tail crc ",     "records crc ", "after end crc "};
constexpr std::size_t earlierFields = 2;
// Far more than any intent pkzip writes: a larger file is not one.
constexpr std::size_t longestIntent = 1024;

// The values in the order of keys: textOf and parse pair the two by index, so changing one order
// alone would put numbers under the wrong keys.
[[nodiscard]] std::array<std::uint64_t, keys.size()> fieldsOf(const AppendIntent& intent) {
    return {intent.oldLength,  intent.inode,      intent.directoryAt, intent.recordsSize,
            intent.entries,    intent.endsAt,     intent.savedAt,     intent.tailCrc,
            intent.recordsCrc, intent.afterEndCrc};
}

[[nodiscard]] std::string textOf(const AppendIntent& intent) {
    std::string text(heading);
    const auto fields = fieldsOf(intent);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += std::string(keys[i]) + std::to_string(fields[i]) + "\n";
    }
    return text;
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
    // The newline is required because digits cut short still read as a number: 12 may be the start
    // of 1234. No digits, or a value past 64 bits, sets error.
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
    std::array<std::uint64_t, keys.size()> fields{};
    std::size_t read = 0;
    for (; read < keys.size(); ++read) {
        const auto value = takeNumber(text, keys[read]);
        if (!value) {
            break;
        }
        fields[read] = *value;
    }
    if (!text.empty() || (read != earlierFields && read != keys.size())) {
        return std::nullopt;
    }
    // For the earlier layout the fields not read stay 0, so savedAt is 0 and pastTheEnd is true.
    AppendIntent intent{fields[0], fields[1], fields[2], fields[3],
                        fields[4], fields[5], fields[6]};
    // Narrowing may lose high bits; comparing fieldsOf with the numbers read catches that below.
    // 4294967296 would become 0, which differs, so the text is refused.
    intent.tailCrc = static_cast<std::uint32_t>(fields[7]);
    intent.recordsCrc = static_cast<std::uint32_t>(fields[8]);
    intent.afterEndCrc = static_cast<std::uint32_t>(fields[9]);
    // The copy lies past the old archive, the directory within it.
    if (read == keys.size() &&
        (intent.savedAt < intent.oldLength || intent.directoryAt > intent.oldLength ||
         intent.endsAt > intent.oldLength || intent.directoryAt > intent.endsAt ||
         intent.recordsSize > intent.endsAt - intent.directoryAt || intent.savedAt == 0 ||
         fieldsOf(intent) != fields)) {
        // directoryAt is held against endsAt before the two are subtracted, so the difference
        // cannot wrap. With directoryAt 800 and endsAt 1000, a recordsSize of 200 passes and 201
        // does not. decide takes spans at these offsets and relies on the bounds.
        return std::nullopt;
    }
    return intent;
}

// Whether text is the start of an intent pkzip writes, cut short within it: the heading and whole
// lines of its fields in their order, then perhaps part of the next (never the whole intent,
// which parse reads).
[[nodiscard]] bool isTorn(std::string_view text) {
    if (text.size() <= heading.size()) {
        return heading.starts_with(text) && text != heading;
    }
    if (!text.starts_with(heading)) {
        return false;
    }
    text.remove_prefix(heading.size());
    for (const std::string_view key : keys) {
        if (text.empty()) {
            return true;  // cut at the end of a line
        }
        const std::size_t line = text.find('\n');
        const std::string_view part = text.substr(0, line);
        // As much of the line as the key is long: a line cut inside its key must begin that key,
        // and past the key only digits may stand. At the second key, "ino" or "inode 12" without a
        // newline is torn, "inode 1x" is not.
        const std::string_view start = part.substr(0, std::min(part.size(), key.size()));
        if (!key.starts_with(start) ||
            part.substr(start.size()).find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
        if (line == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(line + 1);
    }
    return false;
}

}  // namespace

std::string intentName(std::string_view archiveName) {
    return "." + std::string(archiveName) + ".intent";
}

void recordIntent(int directoryFd, std::string_view archiveName, const AppendIntent& intent) {
    const std::string name = intentName(archiveName);
    // O_NOFOLLOW makes a link at this name fail, and O_NONBLOCK keeps a FIFO without a reader from
    // holding the run up: the open fails at once.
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
    } catch (...) {
        // Nothing of the archive has been touched yet: the intent is void.
        ::unlinkat(directoryFd, name.c_str(), 0);
        throw;
    }
}

bool intentPresent(int directoryFd, std::string_view archiveName) {
    struct stat st {};
    return ::fstatat(directoryFd, intentName(archiveName).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

std::optional<FoundIntent> findIntent(int directoryFd, std::string_view archiveName) {
    const std::string name = intentName(archiveName);
    struct stat st {};
    if (::fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        return FoundIntent{std::nullopt, fileKind(st.st_mode)};
    }
    const dos::Fd fd(
        ::openat(directoryFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        return FoundIntent{std::nullopt, fd.valid() ? "unreadable" : fileKind(S_IFLNK)};
    }
    // Asked again of the open file, since the name may have come to stand for something else after
    // the first look.
    if (!S_ISREG(st.st_mode)) {
        return FoundIntent{std::nullopt, fileKind(st.st_mode)};
    }
    if (st.st_size > static_cast<off_t>(longestIntent)) {
        return FoundIntent{};
    }
    char text[longestIntent];
    std::size_t got = 0;
    try {
        got = dos::readUpTo(fd.get(), 0, text, sizeof text);
    } catch (const dos::DosError&) {
        // Not called torn: judgeFor takes a torn intent as stale, and settleAppend would then
        // remove a file that could not be read.
        return FoundIntent{};
    }
    const std::string_view read(text, got);
    return FoundIntent{parse(read), {}, got == 0 || isTorn(read)};
}

int removeIntent(int directoryFd, std::string_view archiveName) {
    const std::string name = intentName(archiveName);
    // A missing file counts as removed, so the call can be repeated. For other failures
    // settleAppend throws as an updater and goes on as a reader.
    if (::unlinkat(directoryFd, name.c_str(), 0) == 0 || errno == ENOENT) {
        return 0;
    }
    return errno;
}

}  // namespace archivers
