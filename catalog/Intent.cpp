/*
 * Stores and reads back the note that makes an interrupted operation recoverable. WriteIntent and
 * Parsed share one layout: the kind, the decimal number, CR LF, then the record's bytes. A change
 * to either must be matched in the other, or notes already on the disk become unreadable.
 */
#include "catalog/Intent.h"

#include <charconv>
#include <string_view>

#include "ui/dos/DosError.h"

namespace catalog {

namespace {

constexpr std::string_view kAdd = "add ";
constexpr std::string_view kRemove = "remove ";
constexpr std::string_view kLineEnd = "\r\n";

[[nodiscard]] std::optional<Intent> Parsed(std::string_view bytes) {
    Intent intent;
    if (bytes.starts_with(kAdd)) {
        bytes.remove_prefix(kAdd.size());
    } else if (bytes.starts_with(kRemove)) {
        intent.kind = IntentKind::remove;
        bytes.remove_prefix(kRemove.size());
    } else {
        return std::nullopt;
    }
    // No blank is skipped before the number, but a minus sign is accepted, hence the test for less
    // than 1 below.
    const auto [end, error] =
        std::from_chars(bytes.data(), bytes.data() + bytes.size(), intent.number);
    // Sound after a failed conversion too: end then still points into the text, at its start when
    // there was no number.
    bytes.remove_prefix(static_cast<std::size_t>(end - bytes.data()));
    if (error != std::errc() || intent.number < 1 || !bytes.starts_with(kLineEnd) ||
        bytes.size() != kLineEnd.size() + kRecordSize) {
        return std::nullopt;
    }
    intent.record = CatalogueRecord::fromBytes(bytes.substr(kLineEnd.size()));
    return intent;
}

}  // namespace

std::string IntentFileName(const GroupFiles& group) {
    // Without this an unknown group would get the name "..intent".
    if (group.baseName.empty()) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    return "." + group.baseName + ".intent";
}

// The unnamed lock parameter is not used; it makes callers show that they hold a GroupLock.
void WriteIntent(const dos::FileSystem& fs, const GroupFiles& group, const Intent& intent,
                 const GroupLock&) {
    const std::string_view kind = intent.kind == IntentKind::add ? kAdd : kRemove;
    fs.atomicReplace(IntentFileName(group), std::string(kind) + std::to_string(intent.number) +
                                                std::string(kLineEnd) + intent.record.toBytes());
}

std::optional<Intent> ReadIntent(const dos::FileSystem& fs, const GroupFiles& group) {
    const std::string name = IntentFileName(group);
    if (!fs.fileExists(name)) {
        return std::nullopt;
    }
    if (std::optional<Intent> intent = Parsed(fs.readAll(name))) {
        return intent;
    }
    // A damaged note throws instead of returning nothing, so it is not taken for a finished
    // operation.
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

}  // namespace catalog
