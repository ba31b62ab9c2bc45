#include "store/Intent.h"

#include <fcntl.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "dos/DosError.h"
#include "dos/Fd.h"

namespace store {

using catalog::CatalogueRecord;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::kRecordSize;

namespace {

constexpr std::string_view kAdd = "add ";
constexpr std::string_view kRemove = "remove ";
constexpr std::string_view kImport = "import ";
constexpr std::string_view kLineEnd = "\r\n";
// A note holds a line and a record; a file far longer is no note, and is never read whole.
constexpr std::size_t kLongestIntent = 4096;

// A whole number at the start of bytes, taken off them: nothing unless it is followed by end.
template <typename Number>
[[nodiscard]] bool TakeNumber(std::string_view& bytes, Number& number, std::string_view end,
                              int base = 10) {
    const auto [stop, error] =
        std::from_chars(bytes.data(), bytes.data() + bytes.size(), number, base);
    bytes.remove_prefix(static_cast<std::size_t>(stop - bytes.data()));
    if (error != std::errc() || !bytes.starts_with(end)) {
        return false;
    }
    bytes.remove_prefix(end.size());
    return true;
}

// "import 4 1000 0123456789abcdef": the first record, the count and the digest, in hex.
[[nodiscard]] std::optional<Intent> ParsedImport(std::string_view bytes) {
    Intent intent;
    intent.kind = IntentKind::import;
    if (!TakeNumber(bytes, intent.number, " ") || !TakeNumber(bytes, intent.count, " ") ||
        !TakeNumber(bytes, intent.digest, kLineEnd, 16) || !bytes.empty() || intent.number < 1 ||
        intent.count < 1) {
        return std::nullopt;
    }
    return intent;
}

[[nodiscard]] std::optional<Intent> Parsed(std::string_view bytes) {
    Intent intent;
    if (bytes.starts_with(kImport)) {
        return ParsedImport(bytes.substr(kImport.size()));
    }
    if (bytes.starts_with(kAdd)) {
        bytes.remove_prefix(kAdd.size());
    } else if (bytes.starts_with(kRemove)) {
        intent.kind = IntentKind::remove;
        bytes.remove_prefix(kRemove.size());
    } else {
        return std::nullopt;
    }
    if (!TakeNumber(bytes, intent.number, kLineEnd) || intent.number < 1 ||
        bytes.size() != kRecordSize) {
        return std::nullopt;
    }
    intent.record = CatalogueRecord::fromBytes(bytes);
    return intent;
}

}  // namespace

std::string IntentFileName(const GroupFiles& group) {
    if (group.baseName.empty()) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    return "." + group.baseName + ".intent";
}

std::uint64_t RecordsDigest(std::string_view records) {
    // FNV-1a: any change of a byte, a record torn or left out, changes it.
    std::uint64_t digest = 14695981039346656037ull;
    for (const char c : records) {
        digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return digest;
}

void WriteIntent(const dos::FileSystem& fs, const GroupFiles& group, const Intent& intent,
                 const GroupLock&) {
    // Every writer of a note holds the lock, so nothing of MORAK's comes between the look and
    // the rename; what another user puts there meanwhile is replaced as a name, never followed.
    if (fs.entryKind(IntentFileName(group)) != dos::EntryKind::none) {
        throw dos::DosError(dos::ErrorCode::FileAlreadyExists);
    }
    std::string note;
    if (intent.kind == IntentKind::import) {
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx",
                      static_cast<unsigned long long>(intent.digest));
        note = std::string(kImport) + std::to_string(intent.number) + " " +
               std::to_string(intent.count) + " " + digest + std::string(kLineEnd);
    } else {
        const std::string_view kind = intent.kind == IntentKind::add ? kAdd : kRemove;
        note = std::string(kind) + std::to_string(intent.number) + std::string(kLineEnd) +
               intent.record.toBytes();
    }
    fs.atomicReplace(IntentFileName(group), note);
}

std::optional<Intent> ReadIntent(const dos::FileSystem& fs, const GroupFiles& group) {
    dos::Fd note;
    try {
        note = dos::openRegular(fs.toHost(IntentFileName(group)).c_str(), O_RDONLY);
    } catch (const dos::DosError& e) {
        if (e.code() == dos::ErrorCode::FileNotFound) {
            return std::nullopt;
        }
        throw;
    }
    const std::optional<std::string> text = dos::readBounded(note.get(), kLongestIntent);
    if (std::optional<Intent> intent = text ? Parsed(*text) : std::nullopt) {
        return intent;
    }
    throw dos::DosError(dos::ErrorCode::BadFileMode);
}

void RemoveIntent(const dos::FileSystem& fs, const GroupFiles& group, const GroupLock&) {
    try {
        fs.remove(IntentFileName(group));
    } catch (const dos::DosError&) {
        // Left in place, it says no more than that the next run is to look: it finds the
        // operation complete.
    }
}

}  // namespace store
