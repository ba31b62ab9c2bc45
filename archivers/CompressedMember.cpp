#include "archivers/CompressedMember.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "archivers/ArchiveSource.h"
#include "archivers/Interruptions.h"
#include "archivers/ZipLibrary.h"
#include "archivers/ZipWriting.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// A file of no name in the archive's directory, on the archive's disk. Where the file system
// cannot make one, a temporary of pkzip's own pattern, unlinked at once (a kill in between
// leaves it for the next update to remove).
[[nodiscard]] dos::Fd unnamedFile(const ArchiveLock& lock) {
    dos::Fd fd(::openat(lock.directoryFd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        if (!fd.valid()) {
            dos::throwErrno(errno);
        }
        return fd;
    }
    const auto parent = lock.target().parent_path();
    std::string path = (parent.empty() ? std::filesystem::path(".") : parent).string() + "/" +
                       temporaryPrefix(lock.name()) + "XXXXXX";
    return withInterruptionsBlocked([&] {
        dos::Fd made(::mkostemp(path.data(), O_CLOEXEC));
        if (!made.valid()) {
            dos::throwErrno(errno);
        }
        ::unlink(path.c_str());
        return made;
    });
}

}  // namespace

CompressedMember::CompressedMember(const ArchiveLock& lock, const InputFile& input,
                                   Progress& progress)
    : fd_(unnamedFile(lock)), input_(input.status()) {
    zipLibrary().errorInit(&error_);
    data_ = writeMemberData(input, fd_.get(), 0, progress);
}

CompressedMember::~CompressedMember() {
    zipLibrary().errorFini(&error_);
}

zip_source_t* CompressedMember::makeSource(zip_t* zip) {
    return zipLibrary().sourceFunction(zip, &CompressedMember::callback, this);
}

zip_int64_t CompressedMember::callback(void* self, void* data, zip_uint64_t length,
                                       zip_source_cmd_t command) {
    return static_cast<CompressedMember*>(self)->handle(data, length, command);
}

zip_int64_t CompressedMember::handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return commandBitmap({ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                  ZIP_SOURCE_GET_FILE_ATTRIBUTES});
        case ZIP_SOURCE_OPEN:
            readAt_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = std::min<std::uint64_t>(length, data_.compressedSize - readAt_);
            try {
                const std::size_t got = dos::readUpTo(fd_.get(), static_cast<std::int64_t>(readAt_),
                                                      static_cast<char*>(data), n);
                readAt_ += got;
                return static_cast<zip_int64_t>(got);
            } catch (const dos::DosError&) {
                zipLibrary().errorSet(&error_, ZIP_ER_READ, errno);
                return -1;
            }
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = sourceArguments<zip_stat_t>(data, length, &error_);
            if (st == nullptr) {
                return -1;
            }
            zipLibrary().statInit(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                        ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
            st->size = data_.size;
            st->comp_size = data_.compressedSize;
            st->comp_method = data_.method == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
            st->crc = data_.crc;
            st->mtime = input_.st_mtime;
            st->encryption_method = ZIP_EM_NONE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            auto* attributes = sourceArguments<zip_file_attributes_t>(data, length, &error_);
            if (attributes == nullptr) {
                return -1;
            }
            attributes->valid |=
                ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
            attributes->host_system = ZIP_OPSYS_UNIX;
            attributes->external_file_attributes = unixAttributes(input_.st_mode);
            return sizeof(*attributes);
        }
        case ZIP_SOURCE_ERROR:
            return zipLibrary().errorToData(&error_, data, length);
        default:
            zipLibrary().errorSet(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace archivers
