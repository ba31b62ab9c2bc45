#include "archivers/ArchiveStructure.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "archivers/ArchiveNames.h"
#include "archivers/Reason.h"
#include "archivers/WindowReader.h"

namespace archivers {

namespace {

// The bytes a member takes from its local header to the end of its data.
struct Span {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t index = 0;
};

// The bytes of the member's local header, read through the window.
[[nodiscard]] Bytes localHeaderOf(WindowReader& headers, const MemberRecord& record) {
    const auto start = headers.read(record.localOffset, LocalHeader::fixedSize);
    if (!start) {
        dos::throwErrno(errno);
    }
    const auto header = headers.read(record.localOffset, localHeaderSize(*start));
    if (!header) {
        dos::throwErrno(errno);
    }
    return *header;
}

// The name of the member at that place in the directory, as a terminal may show it.
[[nodiscard]] std::string nameAt(const ArchiveFile& archive, std::uint64_t index) {
    CentralDirectory records = archive.directory();
    for (std::uint64_t at = 0; const auto record = records.next(); ++at) {
        if (at == index) {
            return escaped(record->name);
        }
    }
    return {};
}

// Spans in the order they lie: by offset, then by their place in the directory.
template <class Spans>
void sortByStart(Spans& spans) {
    const auto before = [](const auto& a, const auto& b) {
        return a.start != b.start ? a.start < b.start : a.index < b.index;
    };
    if (!std::is_sorted(spans.begin(), spans.end(), before)) {
        std::sort(spans.begin(), spans.end(), before);
    }
}

// The first member that begins inside the bytes of another, in the order they lie, and that
// other one; nullopt when none does.
[[nodiscard]] std::optional<std::pair<std::uint64_t, std::uint64_t>> firstOverlap(
    std::vector<Span>& spans) {
    sortByStart(spans);
    const Span* reaching = nullptr;  // of those before, the one that reaches furthest
    for (const Span& span : spans) {
        if (reaching != nullptr && span.start < reaching->end) {
            return std::pair{span.index, reaching->index};
        }
        if (reaching == nullptr || span.end > reaching->end) {
            reaching = &span;
        }
    }
    return std::nullopt;
}

[[nodiscard]] std::string overstatedNote(const std::string& shown, const std::string& first,
                                         std::uint64_t count) {
    if (count == 1) {
        return shown + ": the record of " + first +
               " overstates its size; read by its local header, as unzip reads it";
    }
    return shown + ": the records of " + first + " and " + std::to_string(count - 1) + " other " +
           (count == 2 ? "member" : "members") +
           " overstate their sizes; read by their local headers, as unzip reads them";
}

// What the end records tell that other archivers read but mark as odd.
[[nodiscard]] std::vector<std::string> endNotes(const DirectoryEnd& end, const std::string& shown) {
    std::vector<std::string> notes;
    if (end.prefix > 0) {
        notes.push_back(shown + ": " + std::to_string(end.prefix) +
                        " extra bytes at its beginning, which its offsets leave out");
    }
    if (end.commentCut) {
        notes.push_back(shown + ": its comment is cut short by the end of the file");
    }
    return notes;
}

// What the local headers read have shown, refused in one order whichever way they were read:
// an overlap first, then a local header that names another file.
struct Findings {
    std::optional<std::pair<std::uint64_t, std::uint64_t>> overlap;  // the one inside, the other
    std::optional<std::pair<std::uint64_t, std::string>> misnamed;   // the first, its local name
    std::uint64_t overstated = 0;
    std::optional<std::pair<std::uint64_t, std::string>> firstOverstated;  // the first, its name

    // A member read by its local header, at that place in the directory.
    void read(std::uint64_t index, const MemberRecord& record, const MemberPlace& place) {
        if (place.localName != record.name && (!misnamed || index < misnamed->first)) {
            misnamed.emplace(index, escaped(place.localName));
        }
        if (place.overstated) {
            ++overstated;
            if (!firstOverstated || index < firstOverstated->first) {
                firstOverstated.emplace(index, escaped(record.name));
            }
        }
    }

    // Throws what was found; else the notes, with that of records that overstate their sizes.
    void refuseOrNote(const ArchiveFile& archive, const std::string& shown,
                      std::vector<std::string>& notes) const {
        if (overlap) {
            throw ArchiveDamage(named(nameAt(archive, overlap->first)) + " overlaps " +
                                named(nameAt(archive, overlap->second)));
        }
        if (misnamed) {
            throw ArchiveDamage(named(nameAt(archive, misnamed->first)) + "'s local header names " +
                                named(misnamed->second));
        }
        if (overstated > 0) {
            notes.push_back(overstatedNote(shown, firstOverstated->second, overstated));
        }
    }
};

// A member as the directory alone places it: from its local offset, at least a local header
// with the record's name, then the data by the record's sizes.
struct LeastSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t index = 0;
    std::uint64_t record = 0;  // where its record begins in the directory
};

[[nodiscard]] std::uint64_t pageBelow(std::uint64_t offset) {
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return offset / page * page;
}

}  // namespace

ArchiveDamage::ArchiveDamage(std::string step)
    : dos::DosError(dos::ErrorCode::DiskMediaError), step_(std::move(step)) {}

std::string ArchiveDamage::damage() const {
    return plainStep(step_);
}

std::vector<std::string> checkStructure(const ArchiveFile& archive, const std::string& shown,
                                        const MemberHeaderVisitor& visit) {
    const DirectoryEnd& end = archive.end();
    std::vector<std::string> notes = endNotes(end, shown);
    WindowReader headers(archive.fd(), archive.bytes().size());
    std::vector<Span> spans;
    // A record takes at least its fixed part: no more spans than the directory can hold.
    spans.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(end.entries, end.size / CentralRecord::fixedSize)));
    Findings findings;
    CentralDirectory records = archive.directory();
    for (std::uint64_t index = 0; const auto record = records.next(); ++index) {
        Bytes header;
        MemberPlace place;
        try {
            header = localHeaderOf(headers, *record);
            place = placeMember(header, end, *record);
        } catch (const dos::DosError& e) {
            if (e.code() != dos::ErrorCode::DiskMediaError) {
                throw;
            }
            // A member whose local header is none fails alone, when it is read, as unzip and
            // Python fail it: the others stay readable.
            continue;
        }
        spans.push_back({record->localOffset,
                         record->localOffset + place.headerSize + place.record.compressedSize,
                         index});
        findings.read(index, *record, place);
        if (visit) {
            visit(MemberHeader{index, *record, place, header});
        }
    }
    findings.overlap = firstOverlap(spans);
    findings.refuseOrNote(archive, shown, notes);
    return notes;
}

std::vector<std::string> checkDirectory(ArchiveFile& archive, const std::string& shown) {
    const DirectoryEnd& end = archive.end();
    std::vector<std::string> notes = endNotes(end, shown);
    std::vector<LeastSpan> spans;
    spans.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(end.entries, end.size / CentralRecord::fixedSize)));
    CentralDirectory records = archive.directory();
    const unsigned char* const directory = archive.bytes().data() + end.offset;
    for (std::uint64_t index = 0; const auto record = records.next(); ++index) {
        // The offset lies before the directory; sizes as large as they come reach the end.
        const std::uint64_t header =
            record->localOffset + LocalHeader::fixedSize + record->name.size();
        const std::uint64_t least = record->compressedSize > UINT64_MAX - header
                                        ? UINT64_MAX
                                        : header + record->compressedSize;
        spans.push_back({record->localOffset, least, index,
                         static_cast<std::uint64_t>(record->central.data() - directory)});
    }
    sortByStart(spans);
    // The page the directory begins in is read with it: the local headers there cost nothing.
    const std::uint64_t held = pageBelow(end.offset);
    WindowReader headers(archive.fd(), archive.bytes().size());
    Findings findings;
    MemberStarts starts{{}, shown};
    starts.starts.reserve(spans.size());
    for (std::size_t at = 0; at < spans.size(); ++at) {
        const LeastSpan& span = spans[at];
        const std::uint64_t next = at + 1 < spans.size() ? spans[at + 1].start : end.offset;
        std::uint64_t reaches = span.end;
        bool checked = false;
        // Where the record's sizes run past the next member, only the local header tells
        // whether the data does: it may give smaller sizes, by which it is read.
        if (span.start >= held || span.end > next) {
            const MemberRecord record = records.recordAt(span.record);
            try {
                const Bytes header = span.start >= held ? archive.bytes().subspan(span.start)
                                                        : localHeaderOf(headers, record);
                const MemberPlace place = placeMember(header, end, record);
                reaches = span.start + place.headerSize + place.record.compressedSize;
                findings.read(span.index, record, place);
                checked = true;
            } catch (const dos::DosError& e) {
                if (e.code() != dos::ErrorCode::DiskMediaError) {
                    throw;
                }
                reaches = span.start;  // no local header: it fails alone, when it is read
            }
        }
        const bool shared = at + 1 < spans.size() && next == span.start;
        if (!findings.overlap && (shared || reaches > next) && at + 1 < spans.size()) {
            findings.overlap.emplace(spans[at + 1].index, span.index);
        }
        starts.starts.push_back({span.start, span.index, checked});
    }
    findings.refuseOrNote(archive, shown, notes);
    archive.checkAsRead(std::move(starts));
    return notes;
}

StoredMember checkedMember(const ArchiveFile& archive, const MemberStarts& starts,
                           const MemberRecord& record, Progress& progress) {
    StoredMember stored = memberData(archive.bytes(), archive.end(), record);
    const auto& list = starts.starts;
    const auto beyond = [](const MemberStarts::Start& start, std::uint64_t offset) {
        return start.offset < offset;
    };
    const auto self = std::lower_bound(list.begin(), list.end(), record.localOffset, beyond);
    const auto next = std::lower_bound(self, list.end(), record.localOffset + 1, beyond);
    const MemberPlace& place = stored.place;
    if (place.localName != record.name) {
        throw ArchiveDamage(named(escaped(record.name)) + "'s local header names " +
                            named(escaped(place.localName)));
    }
    // Members at one place were refused with the directory; the directory ends every member.
    if (next != list.end() &&
        record.localOffset + place.headerSize + place.record.compressedSize > next->offset) {
        throw ArchiveDamage(named(nameAt(archive, next->index)) + " overlaps " +
                            named(escaped(record.name)));
    }
    if (place.overstated &&
        (self == list.end() || self->offset != record.localOffset || !self->checked)) {
        progress.note(overstatedNote(starts.shown, escaped(record.name), 1));
    }
    return stored;
}

}  // namespace archivers
