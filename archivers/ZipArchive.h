#pragma once

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archivers {

// Throws the DosError that stands for a libzip failure: a system error as its errno, damage
// (not an archive, inconsistent, CRC, truncated) as "Disk-media error".
[[noreturn]] void throwZipError(const zip_error_t& error);

// A ZIP archive on the host. Nothing reaches the disk before commit(): the new archive is
// written beside the old one and renamed over it, so a failed update leaves the old archive
// byte for byte as it was. A 0-byte file counts as an archive without members.
class ZipArchive {
public:
    enum class Mode {
        read,    // the archive must exist
        update,  // created when missing; refused when damaged, so damage is never copied
    };

    // construction
    ZipArchive(std::filesystem::path hostPath, Mode mode);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();  // an update not committed is dropped

    // queries
    [[nodiscard]] std::uint64_t memberCount() const;
    // The name at index as stored, byte for byte (deleted members read as empty).
    [[nodiscard]] std::string nameAt(std::uint64_t index) const;
    // Every member whose name equals name without regard to case, lowest index first.
    [[nodiscard]] std::vector<std::uint64_t> find(std::string_view name) const;

    // operations
    // Adds a member, or with index given replaces that member's data (the stored name stays).
    // The archive takes the open input file over in any case.
    void store(std::string_view name, std::FILE* input, std::optional<std::uint64_t> index);
    void remove(std::uint64_t index);
    // Writes the changed archive and makes it durable (the file, then its directory). An
    // archive left without members is deleted from the disk. Afterwards the archive is done:
    // it reads as one without members.
    void commit();

private:
    friend class MemberReader;

    std::filesystem::path path_;
    zip_t* zip_ = nullptr;
};

// Reads one member's data; the CRC is checked when the data has been read to its end.
class MemberReader {
public:
    // construction
    MemberReader(const ZipArchive& archive, std::uint64_t index);
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;
    ~MemberReader();

    // operations
    // Fills buffer from the start; returns the bytes read, 0 at the end, after which the
    // data's CRC has been checked. Damage throws.
    [[nodiscard]] std::size_t read(std::span<char> buffer);
    // Ends reading; throws when libzip found damage on the way.
    void close();

private:
    zip_file_t* file_ = nullptr;
};

}  // namespace archivers
