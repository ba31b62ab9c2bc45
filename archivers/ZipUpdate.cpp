#include "archivers/ZipUpdate.h"

#include <utility>

#include "archivers/ZipLibrary.h"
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

}  // namespace

void throwZipError(const zip_error_t& error) {
    if (zipLibrary().errorSystemType(&error) == ZIP_ET_SYS &&
        zipLibrary().errorCodeSystem(&error) != 0) {
        dos::throwErrno(zipLibrary().errorCodeSystem(&error));
    }
    throw dos::DosError(codeOf(zipLibrary().errorCodeZip(&error)));
}

ZipUpdate::ZipUpdate(const ArchiveFile& archive, ArchiveLock& lock, std::string shown,
                     Progress& progress, ArchiveSource::Start start)
    : source_(archive, lock, std::move(shown), progress, start) {
    zip_error_t error;
    zipLibrary().errorInit(&error);
    zip_source_t* source = source_.makeSource(&error);
    if (source != nullptr) {
        // Without ZIP_CHECKCONS: the caller has compared every local header with its record,
        // which is all that ZIP_CHECKCONS does (re-reading each header, it took 8 ms more at
        // 20,000 members). Neither reads the members' data, so a member whose data is damaged
        // (a flipped CRC) is copied raw into the updated archive, as zip copies it; only
        // extraction finds that damage.
        zip_ = zipLibrary().openFromSource(source, 0, &error);
        if (zip_ == nullptr) {
            zipLibrary().sourceFree(source);
        }
    }
    if (zip_ == nullptr) {
        const zip_error_t copy = error;
        zipLibrary().errorFini(&error);
        throwZipError(copy);
    }
    zipLibrary().errorFini(&error);
}

ZipUpdate::~ZipUpdate() {
    if (zip_ != nullptr) {
        zipLibrary().discard(zip_);
    }
}

void ZipUpdate::store(std::string_view name, CompressedMember& member,
                      std::optional<std::uint64_t> index) {
    zip_source_t* source = member.makeSource(zip_);
    if (source == nullptr) {
        throwZipError(*zipLibrary().getError(zip_));
    }
    const std::string stored(name);
    const zip_int64_t at =
        index ? (zipLibrary().fileReplace(zip_, *index, source, 0) == 0
                     ? static_cast<zip_int64_t>(*index)
                     : -1)
              : zipLibrary().fileAdd(zip_, stored.c_str(), source, ZIP_FL_ENC_GUESS);
    if (at < 0) {
        zipLibrary().sourceFree(source);
        throwZipError(*zipLibrary().getError(zip_));
    }
    // The method the data already has, so that libzip copies it as it lies.
    const zip_int32_t method = member.data().method == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zipLibrary().setFileCompression(zip_, static_cast<zip_uint64_t>(at), method, 0) != 0) {
        throwZipError(*zipLibrary().getError(zip_));
    }
}

void ZipUpdate::remove(std::uint64_t index) {
    if (zipLibrary().remove(zip_, index) != 0) {
        throwZipError(*zipLibrary().getError(zip_));
    }
}

void ZipUpdate::commit() {
    if (zipLibrary().close(zip_) != 0) {
        // Only libzip's tidying up after the change can fail once the change is made.
        if (!source_.changed()) {
            throwZipError(
                *zipLibrary().getError(zip_));  // the handle stays; the destructor drops it
        }
        zipLibrary().discard(zip_);
    }
    zip_ = nullptr;
}

}  // namespace archivers
