/*
 * Makes, reads and alters zip archives for the tests. Writing whole archives and reading names or
 * data go through libzip, so those results do not rest on the archivers' own code. What libzip
 * would not produce, such as a false method or a flipped byte, is done by loading the file into a
 * string, editing it and writing it back. The byte-level helpers that need the zip structure use
 * the archivers' layout functions. A fixture that cannot be made or opened throws, which fails the
 * test that asked for it.
 */
#include "tests/archivers/ZipFixtures.h"

#include <zip.h>

#include <sys/stat.h>

#include <stdexcept>

#include <zlib.h>

#include "archivers/LittleEndian.h"
#include "archivers/ZipLayout.h"
#include "archivers/ZipWriting.h"
#include "tests/archivers/Sandbox.h"

namespace archivers::testing {

namespace {

// The source refers to member.data without copying it, and libzip reads it only in zip_close, so
// the member must outlive that call.
void addMember(zip_t* zip, const Member& member) {
    zip_source_t* source = zip_source_buffer(zip, member.data.data(), member.data.size(), 0);
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_RAW);
    // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
    // to free.
    if (index < 0) {
        zip_source_free(source);
        throw std::runtime_error("cannot add fixture member " + member.name);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (member.stored) {
        zip_set_file_compression(zip, i, ZIP_CM_STORE, 0);
    }
    // Unix mode bits belong in the upper 16 bits of the attributes: 0100644 (0x81A4) becomes
    // 0x81A40000.
    if (member.unixMode) {
        zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, *member.unixMode << 16);
    }
    if (member.password &&
        zip_file_set_encryption(zip, i, ZIP_EM_AES_256, member.password->c_str()) != 0) {
        throw std::runtime_error("cannot encrypt fixture member " + member.name);
    }
}

// Sets the method of every header of that kind that names name.
template <class Record>
void patchHeaders(std::string& bytes, const std::string& name, std::uint16_t method) {
    const std::string signature = LittleEndianWriter().u32(Record::signature).take();
    const Bytes all(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // The search covers member data as well as headers, so a signature found there by chance is
    // passed over unless a matching name follows it too.
    for (auto at = bytes.find(signature); at != std::string::npos;
         at = bytes.find(signature, at + 1)) {
        auto header = readRecord<Record>(all, at);
        if (header && header->nameSize == name.size() &&
            bytes.compare(at + Record::fixedSize, name.size(), name) == 0) {
            header->method = method;
            LittleEndianWriter fixed;
            writeRecord(fixed, *header);
            // The new bytes must be as long as the old ones; otherwise all that follows would move
            // away from the offsets the directory records.
            bytes.replace(at, Record::fixedSize, fixed.take());
        }
    }
}

}  // namespace

// Replaces an archive already at path, so a test can call it again to start afresh. With no
// members, libzip leaves no file.
void writeArchive(const std::filesystem::path& path, const std::vector<Member>& members) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create fixture " + path.string());
    }
    try {
        for (const auto& member : members) {
            addMember(zip, member);
        }
    } catch (...) {
        zip_discard(zip);
        throw;
    }
    // The members are compressed and written here. A failed close leaves the handle open, so it
    // still has to be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write fixture " + path.string());
    }
}

std::vector<std::string> memberNames(const std::filesystem::path& archive) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        throw std::runtime_error("cannot open " + archive.string());
    }
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        // The name belongs to the handle and is copied into names before the discard below. The
        // raw flag gives the stored bytes without conversion to UTF-8.
        names.emplace_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
    }
    zip_discard(zip);
    return names;
}

// An empty member gives an empty string; nullopt means the member is absent or could not be read
// to its end.
std::optional<std::string> memberData(const std::filesystem::path& archive,
                                      const std::string& name) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        throw std::runtime_error("cannot open " + archive.string());
    }
    std::optional<std::string> data;
    if (zip_file_t* file = zip_fopen(zip, name.c_str(), ZIP_FL_ENC_RAW)) {
        std::string bytes;
        char buffer[4096];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        // The loop stops at 0 for the end and at -1 for an error, so got tells a full read from a
        // broken one. Closing comes first in the condition so that it happens in both cases.
        if (zip_fclose(file) == 0 && got == 0) {
            data = std::move(bytes);
        }
    }
    zip_discard(zip);
    return data;
}

// Changes the local and the central header alike, so the two agree, but leaves the data as it was:
// the archive then claims a method its data need not be in. A name not found changes nothing.
void setMethod(const std::filesystem::path& archive, const std::string& name,
               std::uint16_t method) {
    std::string bytes = readFile(archive);
    patchHeaders<LocalHeader>(bytes, name, method);
    patchHeaders<CentralRecord>(bytes, name, method);
    writeFile(archive, bytes);
}

std::size_t offsetOf(const std::filesystem::path& file, const std::string& bytes) {
    const auto at = readFile(file).find(bytes);
    if (at == std::string::npos) {
        throw std::runtime_error("bytes not in " + file.string());
    }
    return at;
}

void flipByte(const std::filesystem::path& file, std::size_t offset) {
    std::string bytes = readFile(file);
    // 0x55 has four bits set, so the byte is sure to change: 'P' (0x50) becomes 0x05.
    bytes.at(offset) = static_cast<char>(bytes[offset] ^ 0x55);
    writeFile(file, bytes);
}

std::string beforeDirectory(const std::string& archive) {
    const archivers::Bytes bytes(reinterpret_cast<const unsigned char*>(archive.data()),
                                 archive.size());
    return archive.substr(0, archivers::findDirectoryEnd(bytes).offset);
}

// Keeps the old file whole, its directory and end record included, and puts the new member, a full
// new directory and a new end record after it. If the old file has 1000 bytes and 2 entries, and
// the new header and data take 36, the member starts at 1000, the new directory at 1036, and the
// end record counts 3.
void appendTheEarlierWay(const std::filesystem::path& archive, const std::string& name,
                         const std::string& data) {
    const std::string old = readFile(archive);
    const archivers::Bytes bytes(reinterpret_cast<const unsigned char*>(old.data()), old.size());
    const archivers::DirectoryEnd end = archivers::findDirectoryEnd(bytes);
    MemberRecord member;
    member.name = name;
    member.madeBy = madeByUnix;
    member.localOffset = old.size();
    member.externalAttributes = unixAttributes(S_IFREG | 0644);
    member.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const unsigned char*>(data.data()), data.size()));
    // The data goes in uncompressed, so both sizes are the same.
    member.size = member.compressedSize = data.size();
    member.versionNeeded = newMemberVersion(member, LocalSizes::inHeader);
    const std::string local = localHeaderBytes(member, LocalSizes::inHeader) + data;
    // The old records are copied unchanged: their members have not moved, so the offsets in them
    // still hold.
    const std::string records = old.substr(end.offset, end.size) + centralRecordBytes(member);
    writeFile(archive,
              old + local + records +
                  endRecordBytes(end.entries + 1, old.size() + local.size(), records.size(), ""));
}

}  // namespace archivers::testing
