#include "catalog/RecordRewrite.h"

#include "catalog/GroupLock.h"
#include "catalog/RecordFile.h"
#include "ui/dos/DosError.h"

namespace catalog {

std::optional<CatalogueRecord> RewriteLiveRecord(const dos::FileSystem& fs, const GroupFiles& group,
                                                 int n, std::string_view fileName,
                                                 const CatalogueRecord& record) {
    const GroupLock lock(fs, group);
    RecordFile records(fs, group.recordFile);
    if (n < 1 || n > records.RecordCount()) {
        return std::nullopt;
    }
    CatalogueRecord current = records.Read(n);
    if (IsLookupDeleted(current) ||
        current.fileName != FitField(fileName, fieldLayout(Field::fileName).width)) {
        return std::nullopt;
    }
    records.Write(n, record);
    return current;
}

void RewriteRecord(const dos::FileSystem& fs, const GroupFiles& group, int n,
                   const CatalogueRecord& record) {
    const GroupLock lock(fs, group);
    RewriteRecord(fs, group, n, record, lock);
}

void RewriteRecord(const dos::FileSystem& fs, const GroupFiles& group, int n,
                   const CatalogueRecord& record, const GroupLock&) {
    RecordFile records(fs, group.recordFile);
    if (n < 1 || n > records.RecordCount()) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);
    }
    records.Write(n, record);
}

}  // namespace catalog
