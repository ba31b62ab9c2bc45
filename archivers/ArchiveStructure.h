#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archivers/ArchiveFile.h"
#include "archivers/ZipLayout.h"
#include "dos/DosError.h"

namespace archivers {

// An archive refused for what its own structure says. step says which fault, its names marked
// as in a tool's step ("O0001.TXT overlaps O0000.TXT"); to whoever asks only for the standard
// text, it is "Disk-media error".
class ArchiveDamage : public dos::DosError {
public:
    // construction
    explicit ArchiveDamage(std::string step);

    // queries
    [[nodiscard]] const std::string& step() const { return step_; }
    // The step as it reads, without the marks of its names.
    [[nodiscard]] std::string damage() const;

private:
    std::string step_;
};

// One member as the check of the structure reads it, in directory order.
struct MemberHeader {
    std::uint64_t index = 0;
    const MemberRecord& record;
    const MemberPlace& place;
    Bytes bytes;  // the local header as it lies, valid during the call
};
using MemberHeaderVisitor = std::function<void(const MemberHeader&)>;

// Reads every member's local header (through a window, see WindowReader; no data) and refuses,
// before anything else is read, an archive whose structure contradicts itself where unzip and
// Python refuse it too: a local header that names another file than its record (the names
// compared byte for byte, as both compare them), or two members whose bytes, local header and
// data, overlap (records sharing one local header, or data running into the next member: the
// shape of a zip bomb). Space that no member uses, such as the directories appends left
// behind, is no overlap. Throws ArchiveDamage naming the members. A member whose local header
// is none is passed over: it fails alone, when it is read, as it does in unzip and Python.
// visit, when given, sees every other member on the way. Returns what the archive holds that
// other archivers read but mark as odd, a line each: bytes in front that its offsets leave out,
// a comment cut short, records that overstate their members' sizes.
[[nodiscard]] std::vector<std::string> checkStructure(const ArchiveFile& archive,
                                                      const std::string& shown,
                                                      const MemberHeaderVisitor& visit = {});

// How much of an archive's structure a reader checks before it reads a member: as much as it
// reads, so that a listing or one member's extraction does not read every local header.
enum class StructureChecks {
    members,    // every local header at once (checkStructure): for a reader of every member
    directory,  // what the directory tells (checkDirectory), each member then as it is read
};

// The same faults, found as far as the central directory tells them, and the same notes: two
// records of one local header; a record whose data, by its sizes, runs on past where the next
// member begins (or into the directory), unless its local header gives smaller sizes that fit
// (it is read then); and whatever the local headers tell that lie in the page where the directory
// begins, which is read with it (in a small archive, every one). Throws ArchiveDamage; from then
// on the archive checks each member's local header as it reads the member (see
// ArchiveFile::member), so that no member is ever read as another's bytes.
[[nodiscard]] std::vector<std::string> checkDirectory(ArchiveFile& archive,
                                                      const std::string& shown);

// The member's stored data, its local header checked against where the members begin (see
// ArchiveFile::member).
[[nodiscard]] StoredMember checkedMember(const ArchiveFile& archive, const MemberStarts& starts,
                                         const MemberRecord& record, Progress& progress);

}  // namespace archivers
