/*
 * Searches one group for a needle, first in its record file and, for a content search, then in its
 * archive. PlacesOf finds the files' real paths beforehand; SearchGroup then runs RecordScan,
 * which collects the header hits and a map of listed names, and searchArchive, which uses that map
 * to pick the members to read. Failures caught along the way become troubles in the result, next
 * to the hits found so far. The stop flag is looked at between blocks, between members and within
 * a member, and a stopped search returns what it has.
 */
#include "search/GroupSearch.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <unordered_map>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveNames.h"
#include "archivers/ArchiveStructure.h"
#include "archivers/MemberStream.h"
#include "catalog/FileNames.h"
#include "catalog/RecordBlocks.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/NameCase.h"
#include "store/GroupReader.h"

namespace search {

namespace {

using catalog::kRecordSize;

// Whether a match of size bytes at offset within a record lies inside one field.
[[nodiscard]] bool withinOneField(std::size_t offset, std::size_t size) {
    for (const catalog::FieldLayout& field : catalog::kFields) {
        if (offset >= field.offset && offset < field.offset + field.width) {
            // For a field at offset 10 with width 5, a match at 13 may have 2 bytes (13 + 2 = 15)
            // but not 3. A match that runs on into the next record fails here as well.
            return offset + size <= field.offset + field.width;
        }
    }
    // The match starts at a byte that belongs to no field.
    return false;
}

// A listed entry whose file a content search may read.
struct Entry {
    // record is the number within the whole file, while entry counts only listed records, from 0.
    // Each unlisted record ahead widens the gap between the two.
    int record = 0;
    int entry = 0;
    bool done = false;  // found already, or its member read
};

// The group's record file read a block at a time: the header hits, and for a content search
// the listed entries by name.
class RecordScan {
public:
    RecordScan(const Needle& needle, Scope scope, GroupHits& out)
        : needle_(needle), scope_(scope), out_(out) {}

    void run(catalog::RecordBlocks& records, const std::atomic<bool>& stop) {
        int first = 0;
        // next also sets first to the number of the block's first record. Blocks have to be
        // scanned in file order, because entries_ runs on from one to the next.
        for (std::string_view block = records.next(first); !block.empty() && !stop;
             block = records.next(first)) {
            scanBlock(block, first);
        }
    }

    [[nodiscard]] std::unordered_map<std::string, Entry>& byName() { return byName_; }

private:
    // The records of the block (from 0) that hold the needle within one field.
    [[nodiscard]] std::vector<std::size_t> recordsHolding(std::string_view block) const {
        std::vector<std::size_t> hits;
        for (std::size_t at = needle_.find(block); at != std::string_view::npos;
             at = needle_.find(block, at)) {
            const std::size_t record = at / kRecordSize;
            if (withinOneField(at % kRecordSize, needle_.size())) {
                hits.push_back(record);
                // Jumping to the next record reports each record once and keeps the result in
                // ascending order, which scanBlock relies on.
                at = (record + 1) * kRecordSize;
            } else {
                // Only one byte further, since a match that overlaps the rejected one may still
                // lie within a field.
                ++at;
            }
        }
        return hits;
    }

    void scanBlock(std::string_view block, int firstRecord) {
        const std::vector<std::size_t> hits = recordsHolding(block);
        auto nextHit = hits.begin();
        const catalog::FieldLayout& name = catalog::fieldLayout(catalog::Field::fileName);
        for (std::size_t k = 0; k * kRecordSize < block.size(); ++k) {
            const std::string_view bytes = block.substr(k * kRecordSize, kRecordSize);
            const bool hit = nextHit != hits.end() && *nextHit == k;
            // Has to move on before unlisted records are skipped. With hits 1 and 4 and record 1
            // unlisted, staying on 1 would mean that 4 is never matched.
            nextHit += hit ? 1 : 0;
            if (!catalog::IsListed(bytes)) {
                continue;
            }
            const int record = firstRecord + static_cast<int>(k);
            if (hit) {
                out_.hits.push_back(Hit{record, entries_, std::string(bytes), {}});
            }
            if (scope_ == Scope::contents) {
                // When two listed records share a name, the first keeps the place in the map. An
                // entry already hit in its header goes in as done, so its member is not read.
                byName_.try_emplace(catalog::ShownName(bytes.substr(name.offset, name.width)),
                                    Entry{record, entries_, hit});
            }
            ++entries_;
        }
    }

    const Needle& needle_;
    Scope scope_;
    GroupHits& out_;
    int entries_ = 0;
    std::unordered_map<std::string, Entry> byName_;
};

// Reads the filed files of the listed entries not found yet, each to its first line that
// holds the needle.
void searchArchive(const GroupPlace& place, const Needle& needle,
                   const catalog::RecordBlocks& records,
                   std::unordered_map<std::string, Entry>& byName, GroupHits& out,
                   const std::atomic<bool>& stop) {
    archivers::Progress progress;
    // As pkunzip reads it: the old archive beside an append under way, a stopped one settled.
    const archivers::ArchiveReader reader =
        store::ReadGroupArchive(place.archive, place.files, progress);
    // Taken before the test for an archive, so the notes are handed over even when there is none.
    out.notes = progress.notes();
    if (!reader.exists()) {
        return;
    }
    const archivers::ArchiveFile& archive = reader.file();
    archivers::ArchivePass pass(archive);
    archivers::CentralDirectory members = archive.directory();
    while (const std::optional<archivers::MemberRecord> member = members.next()) {
        if (stop) {
            return;
        }
        // Both sides go through ShownName, so the member's name and the record's are compared in
        // the same form.
        const auto entry = byName.find(catalog::ShownName(member->name));
        if (entry == byName.end() || entry->second.done) {
            continue;
        }
        // Marked before the reading, so a second member of the same name is passed over even when
        // this one fails.
        entry->second.done = true;
        LineSearch lines(needle);
        try {
            const archivers::Reading reading = archivers::streamMember(
                archive, *member, progress,
                [&](const unsigned char* data, std::size_t size) {
                    // The answer is false on a stop or once feed has returned true, so the rest of
                    // a large member need not be unpacked.
                    return !stop &&
                           !lines.feed(std::string_view(reinterpret_cast<const char*>(data), size));
                },
                pass);
            // A member broken off by the callback does not end where its text ends, so finish is
            // kept for one read through.
            if (reading == archivers::Reading::whole) {
                lines.finish();
            }
        } catch (const dos::DosError& e) {
            // A DosError costs only this member; the loop goes on with the next one.
            out.troubles.push_back(Trouble{archivers::escaped(member->name), e.what()});
            continue;
        }
        if (lines.found()) {
            // The map holds only numbers, so the record's bytes are read again for the hit.
            out.hits.push_back(Hit{entry->second.record, entry->second.entry,
                                   records.read(entry->second.record), lines.found()});
        }
    }
}

}  // namespace

std::vector<GroupPlace> PlacesOf(const dos::FileSystem& fs,
                                 const std::vector<const catalog::Group*>& groups) {
    // The directory is listed once for all the groups, not once for each.
    std::vector<std::string> names;
    std::string unreadable;
    if (const dos::DirStream dir(fs.hostCwd().c_str()); dir.get() != nullptr) {
        while (const dirent* entry = ::readdir(dir.get())) {
            // Copied, because readdir may reuse its entry at the next call.
            names.emplace_back(entry->d_name);
        }
    } else {
        // errno has to be read before another call can change it.
        unreadable = dos::errorText(dos::errorFromErrno(errno));
    }
    // The name as the directory spells it: the same spelling first, else any other case.
    const auto spelled = [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return fs.hostCwd() / name;
        }
        const auto other = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
            return dos::sameName(n, name);
        });
        // With no match in any case the name is used as given, and the file's absence shows when
        // it is opened.
        return fs.hostCwd() / (other != names.end() ? *other : name);
    };
    std::vector<GroupPlace> places;
    for (const catalog::Group* group : groups) {
        GroupPlace& place = places.emplace_back();
        place.group = group;
        place.files = catalog::LookupGroup(group->displayName);
        // One unreadable directory gives every group the same trouble and leaves its paths empty,
        // which is how SearchGroup knows to skip it.
        if (!unreadable.empty()) {
            place.troubles.push_back(Trouble{place.files.recordFile, unreadable});
            continue;
        }
        place.recordFile = spelled(place.files.recordFile);
        place.archive = spelled(place.files.archiveFile);
    }
    return places;
}

GroupHits SearchGroup(const GroupPlace& place, const Needle& needle, Scope scope,
                      const std::atomic<bool>& stop) {
    GroupHits out;
    out.group = place.group;
    out.troubles = place.troubles;
    if (place.recordFile.empty()) {
        return out;
    }
    // Declared outside the try because searchArchive reads records from it again after the scan.
    std::optional<catalog::RecordBlocks> records;
    RecordScan scan(needle, scope, out);
    try {
        records.emplace(place.recordFile);
        scan.run(*records, stop);
    } catch (const std::exception& e) {
        out.troubles.push_back(Trouble{place.files.recordFile, dos::errorTextOf(e)});
        // Header hits from the blocks read before the failure stay in the result.
        return out;
    }
    if (scope == Scope::contents && !scan.byName().empty()) {
        try {
            searchArchive(place, needle, *records, scan.byName(), out, stop);
        } catch (const archivers::ArchiveDamage& e) {
            // Caught apart from the other failures because it has a damage text to put before its
            // reason.
            out.troubles.push_back(Trouble{place.files.archiveFile, e.damage() + ": " + e.what()});
        } catch (const std::exception& e) {
            out.troubles.push_back(Trouble{place.files.archiveFile, dos::errorTextOf(e)});
        }
        // Content hits were added in the archive's order behind the header hits: 2, 9 and then 5
        // becomes 2, 5, 9. This comes after the handlers, so the hits are in order after a failure
        // too. No record has two hits, so ties do not arise.
        std::sort(out.hits.begin(), out.hits.end(),
                  [](const Hit& a, const Hit& b) { return a.record < b.record; });
    }
    return out;
}

}  // namespace search
