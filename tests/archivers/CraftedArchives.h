#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archivers::testing {

// A member of an archive written byte by byte, so that a test can give it what no archiver
// writes on purpose.
struct CraftedMember {
    std::string name;
    std::string data;
    bool deflated = true;
    std::optional<std::string> localName;  // the local header's name, where it differs
    std::uint32_t overstatedBy = 0;   // what the record adds to both sizes (not the local header)
    std::uint32_t claimedBeyond = 0;  // what both headers add to the sizes (stored data only):
                                      // the data runs on over the bytes that follow it
    std::optional<std::size_t> sharesHeaderOf;  // the record points at that earlier member's
                                                // local header and has none of its own
    std::optional<std::uint32_t> unixMode;      // made on Unix with this mode, else on DOS
    std::uint16_t dosTime = 0x2000;             // 04:00:00
    std::uint16_t dosDate = 0x2a43;             // 2001-02-03
    std::optional<std::int32_t> extendedTime;   // an extended-timestamp field with this time
    bool extendedTimeInRecordOnly = false;      // ... in the record, not the local header
    std::string recordExtra;  // more of the record's extra field, as it lies (a block whose
                              // size runs past the field's end, say)
};

struct CraftedArchive {
    std::string prefix;  // bytes in front that the offsets leave out
    std::vector<CraftedMember> members;
    std::string comment;
    std::size_t commentCut = 0;  // bytes of the comment missing at the end of the file
    bool zip64 = false;          // the ZIP64 end record and locator, the end record's fields full
};

// The archive's bytes: local headers and data in order, the central directory, the end record.
[[nodiscard]] std::string craft(const CraftedArchive& archive);

// A plain archive of these members (their names, their data), deflated.
[[nodiscard]] CraftedArchive plainArchive(
    const std::vector<std::pair<std::string, std::string>>& members);

// A kind of archive that other archivers read or refuse, as MORAK must too.
struct OddKind {
    std::string what;
    CraftedArchive archive;
    bool read = false;           // every reader reads every member's data; else all refuse it
    std::string said;            // in the note of a read, in the reason of a refusal
    int unzipStatus = 0;         // of unzip -t
    std::string unzipSays;       // in unzip -t's output ("" for nothing in particular)
    std::string rewriteRefused;  // in the reason of a refused rewrite; "" where it lays the
                                 // archive out plain
};

// One archive of each kind, with these members (two at least; their names, their data).
[[nodiscard]] std::vector<OddKind> oddKinds(
    const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace archivers::testing
