/*
 * Finds, checks and rewrites single records of a group. Writes are made and synced under the
 * group's lock, taken here or shown by a GroupLock argument. The lookups take no lock, so a number
 * they return may be out of date when it is used; RewriteLiveRecord therefore checks number and
 * name again under its lock.
 */
#include "catalog/RecordRewrite.h"

#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "dos/NameCase.h"

namespace catalog {

std::optional<CatalogueRecord> RewriteLiveRecord(const dos::FileSystem& fs, const GroupFiles& group,
                                                 int n, std::string_view fileName,
                                                 const CatalogueRecord& record) {
    // Taken before the check, so that no other holder of the lock can change the record between
    // LiveRecordAt and Write.
    const GroupLock lock(fs, group);
    RecordFile records(fs, group.recordFile);
    std::optional<CatalogueRecord> current = LiveRecordAt(records, n, fileName);
    if (current) {
        records.Write(n, record);
        records.Sync();
    }
    // The record as it was before the write, which a caller can use to put it back; empty when the
    // check failed and nothing was written.
    return current;
}

std::optional<CatalogueRecord> LiveRecordAt(const RecordFile& records, int n,
                                            std::string_view fileName) {
    if (n < 1 || n > records.RecordCount()) {
        return std::nullopt;
    }
    CatalogueRecord current = records.Read(n);
    // The name is fitted to the field's width first, or a short one would differ from its
    // blank-padded field.
    if (IsLookupDeleted(current) ||
        current.fileName != FitField(fileName, fieldLayout(Field::fileName).width)) {
        return std::nullopt;
    }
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
    // Write alone would accept RecordCount() + 1 and append; a rewrite must meet an existing
    // record.
    if (n < 1 || n > records.RecordCount()) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);
    }
    records.Write(n, record);
    records.Sync();
}

std::optional<std::string> TakeBackRecord(const dos::FileSystem& fs, const GroupFiles& group, int n,
                                          const CatalogueRecord& record, const GroupLock& held) {
    // A failure comes back as text instead of an exception, so the caller can report it along with
    // the one that led here; an empty result means success.
    try {
        RewriteRecord(fs, group, n, record, held);
    } catch (const dos::DosError& e) {
        return e.what();
    }
    return std::nullopt;
}

std::optional<Entry> FindEntry(const dos::FileSystem& fs, const GroupFiles& group,
                               std::string_view name) {
    // Opened before the name is looked at, so an unknown group throws even for an empty name.
    const RecordFile records(fs, group.recordFile);
    if (name.empty()) {
        return std::nullopt;
    }
    const std::optional<int> n = FindLiveRecord(records, name);
    if (!n) {
        return std::nullopt;
    }
    return Entry{*n, records.Read(*n)};
}

std::optional<Entry> FindEntryNamed(const dos::FileSystem& fs, const GroupFiles& group,
                                    std::string_view name, Live live) {
    const RecordFile records(fs, group.recordFile);
    std::optional<Entry> found;
    if (name.empty()) {
        return found;
    }
    records.ForEach([&](int n, const CatalogueRecord& record) {
        const bool isLive =
            live == Live::listed ? !IsListedDeleted(record) : !IsLookupDeleted(record);
        // Compares the whole trimmed field, where FindEntry accepts a part of it. The name passed
        // in is not trimmed here.
        if (isLive && dos::sameName(WithoutBlanks(record.fileName), name)) {
            found = Entry{n, record};
        }
        return !found;
    });
    return found;
}

}  // namespace catalog
