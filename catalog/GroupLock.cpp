/*
 * Locks a group through its record file, either waiting or trying once. Both ways pass through
 * RecordFileOf, which throws for empty names before a lock is sought, so an empty result of
 * tryTake stands for a busy or missing file.
 */
#include "catalog/GroupLock.h"

#include <string_view>
#include <utility>

#include "dos/DosError.h"

namespace catalog {

namespace {

[[nodiscard]] std::string_view RecordFileOf(const GroupFiles& group) {
    if (group.recordFile.empty()) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    return group.recordFile;
}

}  // namespace

GroupLock::GroupLock(const dos::FileSystem& fs, const GroupFiles& group)
    : lock_(fs, RecordFileOf(group)) {}

std::optional<GroupLock> GroupLock::tryTake(const dos::FileSystem& fs, const GroupFiles& group,
                                            bool& busy) {
    std::optional<dos::FileLock> lock = dos::FileLock::tryTake(fs, RecordFileOf(group), busy);
    if (!lock) {
        return std::nullopt;
    }
    return GroupLock(std::move(*lock));
}

}  // namespace catalog
