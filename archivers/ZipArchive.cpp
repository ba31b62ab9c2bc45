/*
 * Wraps a libzip handle: changes are queued on it by store() and remove(), and commit() has libzip
 * write them, then syncs the result to disk. A handle not committed is discarded by the
 * destructor. MemberReader borrows the handle to read one member's data, so the archive has to
 * stay open while it reads. Failures from libzip are turned into DosErrors, by errno where a
 * system call failed and by a table of codes otherwise.
 */
#include "archivers/ZipArchive.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "archivers/ArchiveNames.h"
#include "archivers/Durable.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// Used only where no errno explains the failure. Codes not listed here, such as an invalid
// argument, end as Unprintable.
[[nodiscard]] dos::ErrorCode codeOf(int zipError) {
    using dos::ErrorCode;
    switch (zipError) {
        case ZIP_ER_NOENT:
            return ErrorCode::FileNotFound;
        case ZIP_ER_EXISTS:
            return ErrorCode::FileAlreadyExists;
        case ZIP_ER_MEMORY:
            return ErrorCode::OutOfMemory;
        case ZIP_ER_RDONLY:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return ErrorCode::PermissionDenied;
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
            return ErrorCode::BadFileMode;
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_ZLIB:
        case ZIP_ER_EOF:
        case ZIP_ER_COMPRESSED_DATA:
            return ErrorCode::DiskMediaError;
        case ZIP_ER_READ:
        case ZIP_ER_WRITE:
        case ZIP_ER_SEEK:
        case ZIP_ER_CLOSE:
        case ZIP_ER_OPEN:
        case ZIP_ER_TMPOPEN:
        case ZIP_ER_RENAME:
        case ZIP_ER_REMOVE:
            return ErrorCode::DeviceIoError;
        default:
            return ErrorCode::Unprintable;
    }
}

// A failure reported as a bare libzip code; a system error's errno is still the current one.
[[noreturn]] void throwZipCode(int zipError) {
    // zip_error_init_with_code picks up errno for codes of the system type, so nothing that could
    // change errno may run before it. The copy is taken because throwZipError does not return; it
    // reads only the codes, not the message string that zip_error_fini frees.
    zip_error_t error;
    zip_error_init_with_code(&error, zipError);
    const zip_error_t copy = error;
    zip_error_fini(&error);
    throwZipError(copy);
}

[[nodiscard]] int openFlags(const std::filesystem::path& path, ZipArchive::Mode mode) {
    const bool update = mode == ZipArchive::Mode::update;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT || !update) {
            dos::throwErrno(errno);
        }
        // Nothing is created yet: the file appears when commit() writes it.
        return ZIP_CREATE;
    }
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        // libzip calls a 0-byte file no archive; to us it is one without members.
        return update ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_TRUNCATE;
    }
    // The consistency check is asked for updates only; plain reading opens without it.
    return update ? ZIP_CREATE | ZIP_CHECKCONS : ZIP_RDONLY;
}

}  // namespace

void throwZipError(const zip_error_t& error) {
    // A system error whose errno is 0 would say nothing, so it falls through to the table:
    // ZIP_ER_READ then becomes DeviceIoError.
    if (zip_error_system_type(&error) == ZIP_ET_SYS && zip_error_code_system(&error) != 0) {
        dos::throwErrno(zip_error_code_system(&error));
    }
    throw dos::DosError(codeOf(zip_error_code_zip(&error)));
}

ZipArchive::ZipArchive(std::filesystem::path hostPath, Mode mode) : path_(std::move(hostPath)) {
    int zipError = 0;
    zip_ = zip_open(path_.c_str(), openFlags(path_, mode), &zipError);
    if (zip_ == nullptr) {
        throwZipCode(zipError);
    }
}

ZipArchive::~ZipArchive() {
    if (zip_ != nullptr) {
        zip_discard(zip_);
    }
}

std::uint64_t ZipArchive::memberCount() const {
    if (zip_ == nullptr) {
        return 0;
    }
    // Members marked deleted still count until commit(), so this is the bound for indexes, not the
    // number of members that will remain.
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

std::string ZipArchive::nameAt(std::uint64_t index) const {
    const char* name = zip_ == nullptr ? nullptr : zip_get_name(zip_, index, ZIP_FL_ENC_RAW);
    return name == nullptr ? std::string() : std::string(name);
}

std::vector<std::uint64_t> ZipArchive::find(std::string_view name) const {
    const std::string wanted(name);
    // libzip takes a C string, which would end at an embedded NUL and match a shorter name.
    if (zip_ == nullptr || wanted.find('\0') != std::string::npos) {
        return {};
    }
    const zip_int64_t first = zip_name_locate(zip_, wanted.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
    if (first < 0) {
        return {};
    }
    // An archive written elsewhere may hold the same name twice in different cases.
    std::vector<std::uint64_t> found{static_cast<std::uint64_t>(first)};
    for (auto i = found.front() + 1; i < memberCount(); ++i) {
        if (sameName(nameAt(i), name)) {
            found.push_back(i);
        }
    }
    return found;
}

void ZipArchive::store(std::string_view name, std::FILE* input,
                       std::optional<std::uint64_t> index) {
    // Start 0 and length -1 mean the whole file. libzip reads it only during commit(), so the
    // input's contents must stay unchanged until then.
    zip_source_t* source = zip_source_filep(zip_, input, 0, -1);
    if (source == nullptr) {
        // Without a source nobody else owns input; once the source exists, freeing the source
        // closes it.
        std::fclose(input);
        throwZipError(*zip_get_error(zip_));
    }
    const std::string stored(name);
    // Adding without an overwrite flag fails when exactly this name exists, which surfaces as
    // FileAlreadyExists. A replacement ignores name.
    const bool ok = index ? zip_file_replace(zip_, *index, source, 0) == 0
                          : zip_file_add(zip_, stored.c_str(), source, ZIP_FL_ENC_GUESS) >= 0;
    if (!ok) {
        zip_source_free(source);
        throwZipError(*zip_get_error(zip_));
    }
}

void ZipArchive::remove(std::uint64_t index) {
    // Only marks the member; the other indexes do not shift before commit(), so results of find()
    // stay usable across several removals.
    if (zip_delete(zip_, index) != 0) {
        throwZipError(*zip_get_error(zip_));
    }
}

void ZipArchive::commit() {
    // On failure the handle stays open, and the destructor drops it.
    if (zip_close(zip_) != 0) {
        throwZipError(*zip_get_error(zip_));
    }
    // A successful zip_close has freed the handle, so the destructor must not discard it.
    zip_ = nullptr;
    struct stat st {};
    // libzip deletes an archive left without members; then only the directory entry's removal has
    // to be synced.
    if (::lstat(path_.c_str(), &st) == 0) {
        syncFile(path_);
    }
    syncDirectory(directoryOf(path_));
}

MemberReader::MemberReader(const ZipArchive& archive, std::uint64_t index)
    : file_(zip_fopen_index(archive.zip_, index, 0)) {
    if (file_ == nullptr) {
        throwZipError(*zip_get_error(archive.zip_));
    }
}

MemberReader::~MemberReader() {
    if (file_ != nullptr) {
        zip_fclose(file_);
    }
}

std::size_t MemberReader::read(std::span<char> buffer) {
    const zip_int64_t got = zip_fread(file_, buffer.data(), buffer.size());
    if (got < 0) {
        throwZipError(*zip_file_get_error(file_));
    }
    return static_cast<std::size_t>(got);
}

void MemberReader::close() {
    const int result = zip_fclose(file_);
    // zip_fclose frees the file even when it reports an error, so the pointer is cleared before
    // throwing, lest the destructor close it again.
    file_ = nullptr;
    if (result != 0) {
        throwZipCode(result);
    }
}

}  // namespace archivers
