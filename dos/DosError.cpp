/*
 * Translates failures between three forms: host errno values, the error codes of a DOS program,
 * and the texts shown for them. A failed system call's errno goes through errorFromErrno to a
 * code, which throwErrno wraps in a DosError whose what() is the text from errorText. errorTextOf
 * goes from a caught exception back to such a text, and errorCodeOfText from a text back to its
 * code. Nothing here keeps state, and whatever has no counterpart ends as Unprintable or, for a
 * text, as no code.
 */
#include "dos/DosError.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace dos {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new code without a text. Unprintable, and a value that is no enumerator, leave the switch and
// get the text after it.
const char* errorText(ErrorCode code) {
    switch (code) {
        case ErrorCode::IllegalFunctionCall:
            return "Illegal function call";
        case ErrorCode::Overflow:
            return "Overflow";
        case ErrorCode::OutOfMemory:
            return "Out of memory";
        case ErrorCode::SubscriptOutOfRange:
            return "Subscript out of range";
        case ErrorCode::OutOfStringSpace:
            return "Out of string space";
        case ErrorCode::BadFileNameOrNumber:
            return "Bad file name or number";
        case ErrorCode::FileNotFound:
            return "File not found";
        case ErrorCode::BadFileMode:
            return "Bad file mode";
        case ErrorCode::FileAlreadyOpen:
            return "File already open";
        case ErrorCode::DeviceIoError:
            return "Device I/O error";
        case ErrorCode::FileAlreadyExists:
            return "File already exists";
        case ErrorCode::DiskFull:
            return "Disk full";
        case ErrorCode::InputPastEndOfFile:
            return "Input past end of file";
        case ErrorCode::BadRecordNumber:
            return "Bad record number";
        case ErrorCode::BadFileName:
            return "Bad file name";
        case ErrorCode::TooManyFiles:
            return "Too many files";
        case ErrorCode::DeviceUnavailable:
            return "Device unavailable";
        case ErrorCode::PermissionDenied:
            return "Permission denied";
        case ErrorCode::DiskNotReady:
            return "Disk not ready";
        case ErrorCode::DiskMediaError:
            return "Disk-media error";
        case ErrorCode::RenameAcrossDisks:
            return "Rename across disks";
        case ErrorCode::PathFileAccessError:
            return "Path/File access error";
        case ErrorCode::PathNotFound:
            return "Path not found";
        case ErrorCode::Unprintable:
            break;
    }
    return "Unprintable error";
}

// Compares the whole text exactly, case included: "Disk full" gives DiskFull, while "disk full" or
// "Disk full." gives nothing.
std::optional<ErrorCode> errorCodeOfText(std::string_view text) {
    // This list is kept by hand beside the switch in errorText: a code added there but not here
    // would have a text that is not recognised when read back. Unprintable is left out, so its
    // text yields nothing.
    static constexpr ErrorCode kCodes[] = {
        ErrorCode::IllegalFunctionCall, ErrorCode::Overflow,
        ErrorCode::OutOfMemory,         ErrorCode::SubscriptOutOfRange,
        ErrorCode::OutOfStringSpace,    ErrorCode::BadFileNameOrNumber,
        ErrorCode::FileNotFound,        ErrorCode::BadFileMode,
        ErrorCode::FileAlreadyOpen,     ErrorCode::DeviceIoError,
        ErrorCode::FileAlreadyExists,   ErrorCode::DiskFull,
        ErrorCode::InputPastEndOfFile,  ErrorCode::BadRecordNumber,
        ErrorCode::BadFileName,         ErrorCode::TooManyFiles,
        ErrorCode::DeviceUnavailable,   ErrorCode::PermissionDenied,
        ErrorCode::DiskNotReady,        ErrorCode::DiskMediaError,
        ErrorCode::RenameAcrossDisks,   ErrorCode::PathFileAccessError,
        ErrorCode::PathNotFound,
    };
    for (ErrorCode code : kCodes) {
        if (text == errorText(code)) {
            return code;
        }
    }
    return std::nullopt;
}

// ENOENT means the file itself; a missing directory on the way is found by the path
// resolution, which throws "Path not found" before any call can report ENOENT for it.
ErrorCode errorFromErrno(int err) {
    switch (err) {
        case ENOENT:
            return ErrorCode::FileNotFound;
        case ENOTDIR:
        case ELOOP:
            return ErrorCode::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return ErrorCode::PermissionDenied;
        // A used-up quota and a file grown past the size limit count as a full disk too, even if
        // the disk has room left.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ErrorCode::DiskFull;
        case EEXIST:
            return ErrorCode::FileAlreadyExists;
        case EXDEV:
            return ErrorCode::RenameAcrossDisks;
        case EMFILE:
        case ENFILE:
            return ErrorCode::TooManyFiles;
        case EIO:
            return ErrorCode::DeviceIoError;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return ErrorCode::BadFileName;
        case ENOMEM:
            return ErrorCode::OutOfMemory;
        case EISDIR:
        case ENOTEMPTY:
        case ENOEXEC:
        case ETXTBSY:
            return ErrorCode::PathFileAccessError;
        case ENXIO:
        case ENODEV:
            return ErrorCode::DeviceUnavailable;
        // The original number is lost from here on, since a DosError carries only the code.
        default:
            return ErrorCode::Unprintable;
    }
}

// The caller passes errno by value, so later library calls cannot change it. Where ENOENT means a
// missing directory, the caller must throw PathNotFound itself, as openDirectory does, because
// here it becomes FileNotFound.
void throwErrno(int err) {
    throw DosError(errorFromErrno(err));
}

// Sorts the exception by its dynamic type, so it must be caught by reference; a copy sliced to
// std::exception would end as "Unprintable error". A std::filesystem::filesystem_error is a
// system_error, so one carrying ENOSPC gives "Disk full".
std::string errorTextOf(const std::exception& e) {
    if (dynamic_cast<const DosError*>(&e) != nullptr) {
        return e.what();
    }
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) {
        return errorText(ErrorCode::OutOfMemory);
    }
    // The standard library reports host failures with their errno.
    if (const auto* se = dynamic_cast<const std::system_error*>(&e)) {
        const std::error_code& ec = se->code();
        // Only these two categories hold errno values on this host. A stream failure has a
        // category of its own with value 1, which would otherwise be read as EPERM and shown as
        // "Permission denied".
        if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
            return errorText(errorFromErrno(ec.value()));
        }
    }
    return errorText(ErrorCode::Unprintable);
}

}  // namespace dos
