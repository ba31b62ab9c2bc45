#include "store/Importing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/NameCase.h"
#include "dos/PrivateDirectory.h"
#include "store/Intent.h"
#include "store/Mending.h"
#include "store/Recovery.h"

namespace store {

using catalog::AppendRecords;
using catalog::ArchiverRun;
using catalog::BlockedRun;
using catalog::CatalogueRecord;
using catalog::Field;
using catalog::FieldLayout;
using catalog::fieldLayout;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::Helpers;
using catalog::IsListedDeleted;
using catalog::kRecordSize;
using catalog::ListArchive;
using catalog::PkzipAddListLine;
using catalog::RecordFile;
using catalog::RunAddList;
using catalog::WithoutBlanks;

namespace {

constexpr std::size_t kLongestName = 12;

// The import's names, for the duplicate check: the files' indexes sorted by their names without
// regard to case, the names read from the records themselves (an import of 100,000 holds no copy).
class NameIndex {
public:
    explicit NameIndex(const ImportFiles& files) : files_(files), byName_(files.size()) {
        for (std::size_t i = 0; i < byName_.size(); ++i) {
            byName_[i] = static_cast<std::uint32_t>(i);
            lengths_.set(std::min(files.name(i).size(), kLongestName));
        }
        std::sort(byName_.begin(), byName_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return dos::nameBefore(files.name(a), files.name(b));
        });
    }

    // The file of that name (without regard to case), if any.
    [[nodiscard]] std::optional<std::size_t> find(std::string_view name) const {
        const auto it = std::lower_bound(byName_.begin(), byName_.end(), name,
                                         [&](std::uint32_t a, std::string_view b) {
                                             return dos::nameBefore(files_.name(a), b);
                                         });
        if (it == byName_.end() || !dos::sameName(files_.name(*it), name)) {
            return std::nullopt;
        }
        return *it;
    }

    // Every file whose name an item holds anywhere, as the duplicate check of an add finds a
    // name inside a longer member name.
    template <typename Found>
    void inside(std::string_view item, const Found& found) const {
        for (std::size_t length = 1; length <= kLongestName && length <= item.size(); ++length) {
            if (!lengths_.test(length)) {
                continue;
            }
            for (std::size_t at = 0; at + length <= item.size(); ++at) {
                if (const std::optional<std::size_t> file = find(item.substr(at, length))) {
                    found(*file);
                }
            }
        }
    }

private:
    const ImportFiles& files_;
    std::vector<std::uint32_t> byName_;
    std::bitset<kLongestName + 1> lengths_;
};

// The files the group holds already: one whose name a member of the archive's listing holds
// inside it, or that a listed record has (IsFiled for every name at once).
[[nodiscard]] std::vector<std::size_t> Duplicates(const dos::FileSystem& fs, const Helpers& helpers,
                                                  const GroupFiles& group,
                                                  const ImportFiles& files) {
    const NameIndex names(files);
    std::vector<bool> duplicate(files.size(), false);
    for (const std::string& item : ListArchive(fs, helpers, group.baseName)) {
        names.inside(item, [&](std::size_t file) { duplicate[file] = true; });
    }
    const RecordFile records(fs, group.recordFile);
    records.ForEach([&](int, const CatalogueRecord& record) {
        if (!IsListedDeleted(record)) {
            if (const auto file = names.find(WithoutBlanks(record.fileName))) {
                duplicate[*file] = true;
            }
        }
        return true;
    });
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < duplicate.size(); ++i) {
        if (duplicate[i]) {
            found.push_back(i);
        }
    }
    return found;
}

// The list of paths PKZIP adds in one run, one a line, in a private directory of the user's,
// which goes when the import is done: the paths are the user's, and the catalogue may be
// shared.
class PathList {
public:
    PathList(const ImportFiles& files, const std::vector<std::size_t>& leftOut)
        : path_((directory_.path() / "paths").string()) {
        const dos::Fd fd(
            ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            dos::throwErrno(errno);
        }
        std::string lines;
        std::size_t next = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (next < leftOut.size() && leftOut[next] == i) {
                ++next;
                continue;
            }
            lines += files.path(i);
            lines += '\n';
            if (lines.size() >= 64 * 1024) {
                dos::writeAll(fd.get(), lines);
                lines.clear();
            }
        }
        dos::writeAll(fd.get(), lines);
    }

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    dos::PrivateDirectory directory_;
    std::string path_;
};

// The records of the files that are filed: all but those left out (into kept, only when any
// is: 100,000 records are 10.7 MB).
[[nodiscard]] std::string_view RecordsWithout(const ImportFiles& files,
                                              const std::vector<std::size_t>& leftOut,
                                              std::string& kept) {
    if (leftOut.empty()) {
        return files.records;
    }
    std::string& records = kept;
    records.reserve(files.records.size() - leftOut.size() * kRecordSize);
    std::size_t next = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (next < leftOut.size() && leftOut[next] == i) {
            ++next;
        } else {
            records.append(files.records, i * kRecordSize, kRecordSize);
        }
    }
    return records;
}

// How many of the files filed (all but those left out) the archive holds, once the listing has
// settled what a PKZIP that failed left: a run killed once its append was whole still added all.
[[nodiscard]] std::size_t HeldNow(const dos::FileSystem& fs, const Helpers& helpers,
                                  const GroupFiles& group, const ImportFiles& files,
                                  const std::vector<std::size_t>& leftOut) {
    const NameIndex names(files);
    std::vector<bool> held(files.size(), false);
    for (const std::string& item : ListArchive(fs, helpers, group.baseName)) {
        if (const std::optional<std::size_t> file = names.find(item)) {
            held[*file] = true;
        }
    }
    for (const std::size_t out : leftOut) {
        held[out] = false;
    }
    return static_cast<std::size_t>(std::count(held.begin(), held.end(), true));
}

}  // namespace

std::string_view ImportFiles::name(std::size_t file) const {
    const FieldLayout& field = fieldLayout(Field::fileName);
    return WithoutBlanks(
        std::string_view(records).substr(file * kRecordSize + field.offset, field.width));
}

ImportOutcome ImportIntoGroup(const dos::FileSystem& fs, const Helpers& helpers,
                              const GroupFiles& group, const ImportFiles& files,
                              const ImportDecision& decide, const ArchiverWatch& watch) {
    const GroupLock lock(fs, group);
    ImportOutcome outcome;
    outcome.cutShort = FinishCutShort(fs, group, lock);
    if (outcome.cutShort.failure) {
        return outcome;
    }
    outcome.duplicates = Duplicates(fs, helpers, group, files);
    if (!decide(outcome.duplicates) || outcome.duplicates.size() == files.size()) {
        return outcome;
    }
    std::string kept;
    const std::string_view records = RecordsWithout(files, outcome.duplicates, kept);
    const PathList list(files, outcome.duplicates);
    if (std::optional<ArchiverRun> blocked =
            BlockedRun(fs, PkzipAddListLine(group.baseName, list.path()))) {
        outcome.attempted = true;
        outcome.run = std::move(*blocked);
        return outcome;
    }
    Intent intent;
    intent.kind = IntentKind::import;
    intent.number = RecordFile(fs, group.recordFile).RecordCount() + 1;
    intent.count = static_cast<int>(records.size() / kRecordSize);
    intent.digest = RecordsDigest(records);
    WriteIntent(fs, group, intent, lock);
    try {
        outcome.first = AppendRecords(fs, group, records, lock);
    } catch (const dos::DosError&) {
        RemoveIntent(fs, group, lock);
        throw;
    }
    outcome.attempted = true;
    if (watch.starting) {
        watch.starting();
    }
    outcome.run = RunAddList(fs, helpers, group.baseName, list.path(), watch.progress);
    if (!outcome.run.ok()) {
        try {
            const std::size_t held = HeldNow(fs, helpers, group, files, outcome.duplicates);
            if (held == static_cast<std::size_t>(intent.count)) {
                outcome.heldAfterAll = true;
            } else if (held == 0) {
                TakeBackImport(fs, group, outcome.first, lock);
            } else {
                // Neither all nor none: the recovery's record by record.
                outcome.cutShort = FinishCutShort(fs, group, lock);
                return outcome;
            }
        } catch (const dos::DosError& e) {
            outcome.takeBackFailure = e.what();
            return outcome;  // the note stays: the next opening of the group takes them back
        }
    }
    RemoveIntent(fs, group, lock);
    return outcome;
}

std::vector<std::size_t> ImportDuplicates(const dos::FileSystem& fs, const Helpers& helpers,
                                          const GroupFiles& group, const ImportFiles& files) {
    const GroupLock lock(fs, group);
    return Duplicates(fs, helpers, group, files);
}

void TakeBackImport(const dos::FileSystem& fs, const GroupFiles& group, int first,
                    const GroupLock& held) {
    {
        RecordFile records(fs, group.recordFile);
        if (records.RecordCount() >= first - 1) {
            records.CutBack(first - 1);
            records.Sync();
        }
    }
    (void)SetCounterToRecordCount(fs, group, held);
}

}  // namespace store
