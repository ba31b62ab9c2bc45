#include "catalog/GroupLock.h"

#include <string_view>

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

}  // namespace catalog
