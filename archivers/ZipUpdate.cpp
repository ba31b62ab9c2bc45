#include "archivers/ZipUpdate.h"

#include <utility>

#include "ui/dos/DosError.h"

namespace archivers {

namespace {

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
        case ZIP_ER_MULTIDISK:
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

// The level zip uses: libzip's default 9 takes 2.6 times as long for 2.5 % less.
constexpr zip_uint32_t deflateLevel = 6;

}  // namespace

void throwZipError(const zip_error_t& error) {
    if (zip_error_system_type(&error) == ZIP_ET_SYS && zip_error_code_system(&error) != 0) {
        dos::throwErrno(zip_error_code_system(&error));
    }
    throw dos::DosError(codeOf(zip_error_code_zip(&error)));
}

ZipUpdate::ZipUpdate(const ArchiveFile& archive, ArchiveLock& lock, std::string shown,
                     Progress& progress)
    : source_(archive, lock, std::move(shown), progress) {
    removeLeftovers(lock);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = source_.makeSource(&error);
    if (source != nullptr) {
        // Without ZIP_CHECKCONS: the caller has compared every local header with its record,
        // which is all that ZIP_CHECKCONS does (re-reading each header, it took 8 ms more at
        // 20,000 members). Neither reads the members' data, so a member whose data is damaged
        // (a flipped CRC) is copied raw into the updated archive, as zip copies it; only
        // extraction finds that damage.
        zip_ = zip_open_from_source(source, 0, &error);
        if (zip_ == nullptr) {
            zip_source_free(source);
        }
    }
    if (zip_ == nullptr) {
        const zip_error_t copy = error;
        zip_error_fini(&error);
        throwZipError(copy);
    }
    zip_error_fini(&error);
}

ZipUpdate::~ZipUpdate() {
    if (zip_ != nullptr) {
        zip_discard(zip_);
    }
}

void ZipUpdate::store(std::string_view name, std::FILE* input, std::optional<std::uint64_t> index) {
    zip_source_t* source = zip_source_filep(zip_, input, 0, -1);
    if (source == nullptr) {
        std::fclose(input);
        throwZipError(*zip_get_error(zip_));
    }
    const std::string stored(name);
    const zip_int64_t at =
        index ? (zip_file_replace(zip_, *index, source, 0) == 0 ? static_cast<zip_int64_t>(*index)
                                                                : -1)
              : zip_file_add(zip_, stored.c_str(), source, ZIP_FL_ENC_GUESS);
    if (at < 0) {
        zip_source_free(source);
        throwZipError(*zip_get_error(zip_));
    }
    if (zip_set_file_compression(zip_, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE,
                                 deflateLevel) != 0) {
        throwZipError(*zip_get_error(zip_));
    }
}

void ZipUpdate::remove(std::uint64_t index) {
    if (zip_delete(zip_, index) != 0) {
        throwZipError(*zip_get_error(zip_));
    }
}

void ZipUpdate::commit() {
    if (zip_close(zip_) != 0) {
        // Only libzip's tidying up after the change can fail once the change is made.
        if (!source_.changed()) {
            throwZipError(*zip_get_error(zip_));  // the handle stays; the destructor drops it
        }
        zip_discard(zip_);
    }
    zip_ = nullptr;
}

}  // namespace archivers
