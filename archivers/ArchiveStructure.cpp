#include "archivers/ArchiveStructure.h"

#include <algorithm>
#include <cerrno>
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
    const auto start = headers.read(record.localOffset, localHeaderStart);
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

// The first member that begins inside the bytes of another, in the order they lie, and that
// other one; nullopt when none does.
[[nodiscard]] std::optional<std::pair<std::uint64_t, std::uint64_t>> firstOverlap(
    std::vector<Span>& spans) {
    const auto before = [](const Span& a, const Span& b) {
        return a.start != b.start ? a.start < b.start : a.index < b.index;
    };
    if (!std::is_sorted(spans.begin(), spans.end(), before)) {
        std::sort(spans.begin(), spans.end(), before);
    }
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

}  // namespace

ArchiveDamage::ArchiveDamage(std::string step)
    : dos::DosError(dos::ErrorCode::DiskMediaError), step_(std::move(step)) {}

std::string ArchiveDamage::damage() const {
    return plainStep(step_);
}

std::vector<std::string> checkStructure(const ArchiveFile& archive, const std::string& shown,
                                        const MemberHeaderVisitor& visit) {
    const DirectoryEnd& end = archive.end();
    std::vector<std::string> notes;
    if (end.prefix > 0) {
        notes.push_back(shown + ": " + std::to_string(end.prefix) +
                        " extra bytes at its beginning, which its offsets leave out");
    }
    if (end.commentCut) {
        notes.push_back(shown + ": its comment is cut short by the end of the file");
    }
    WindowReader headers(archive.fd(), archive.bytes().size());
    std::vector<Span> spans;
    // A record takes at least its fixed part: no more spans than the directory can hold.
    spans.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(end.entries, end.size / 46)));
    std::optional<std::pair<std::uint64_t, std::string>> misnamed;  // index, the local name
    std::uint64_t overstated = 0;
    std::string firstOverstated;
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
        if (place.localName != record->name && !misnamed) {
            misnamed.emplace(index, escaped(place.localName));
        }
        if (place.overstated && overstated++ == 0) {
            firstOverstated = escaped(record->name);
        }
        if (visit) {
            visit(MemberHeader{index, *record, place, header});
        }
    }
    if (const auto overlap = firstOverlap(spans)) {
        throw ArchiveDamage(named(nameAt(archive, overlap->first)) + " overlaps " +
                            named(nameAt(archive, overlap->second)));
    }
    if (misnamed) {
        throw ArchiveDamage(named(nameAt(archive, misnamed->first)) + "'s local header names " +
                            named(misnamed->second));
    }
    if (overstated > 0) {
        notes.push_back(overstatedNote(shown, firstOverstated, overstated));
    }
    return notes;
}

}  // namespace archivers
