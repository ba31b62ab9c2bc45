/*
 * Pins the exact text of each listed DOS failure and the ways of arriving at it: from an
 * ErrorCode, from a host errno and from a caught exception. It also checks the way back, from a
 * text to its code, which accepts nothing but an exact match. Each table entry is compared by
 * content, so a change of wording in the library shows up here.
 */
#include "dos/DosError.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

namespace dos {
namespace {

struct TextCase {
    ErrorCode code;
    const char* text;
};

TEST(DosError, EveryFailureHasItsStandardText) {
    const TextCase cases[] = {
        {ErrorCode::IllegalFunctionCall, "Illegal function call"},
        {ErrorCode::Overflow, "Overflow"},
        {ErrorCode::OutOfMemory, "Out of memory"},
        {ErrorCode::SubscriptOutOfRange, "Subscript out of range"},
        {ErrorCode::OutOfStringSpace, "Out of string space"},
        {ErrorCode::BadFileNameOrNumber, "Bad file name or number"},
        {ErrorCode::FileNotFound, "File not found"},
        {ErrorCode::BadFileMode, "Bad file mode"},
        {ErrorCode::FileAlreadyOpen, "File already open"},
        {ErrorCode::DeviceIoError, "Device I/O error"},
        {ErrorCode::FileAlreadyExists, "File already exists"},
        {ErrorCode::DiskFull, "Disk full"},
        {ErrorCode::InputPastEndOfFile, "Input past end of file"},
        {ErrorCode::BadRecordNumber, "Bad record number"},
        {ErrorCode::BadFileName, "Bad file name"},
        {ErrorCode::TooManyFiles, "Too many files"},
        {ErrorCode::DeviceUnavailable, "Device unavailable"},
        {ErrorCode::PermissionDenied, "Permission denied"},
        {ErrorCode::DiskNotReady, "Disk not ready"},
        {ErrorCode::DiskMediaError, "Disk-media error"},
        {ErrorCode::RenameAcrossDisks, "Rename across disks"},
        {ErrorCode::PathFileAccessError, "Path/File access error"},
        {ErrorCode::PathNotFound, "Path not found"},
        {ErrorCode::Unprintable, "Unprintable error"},
    };
    for (const TextCase& c : cases) {
        EXPECT_STREQ(errorText(c.code), c.text) << static_cast<int>(c.code);
        // The exception must carry the same text as errorText gives and hand back the code it was
        // made with.
        DosError error(c.code);
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.code(), c.code);
        // "Unprintable error" is left out of the way back, because it stands for failures without
        // a text of their own; the next test expects no code for it.
        if (c.code != ErrorCode::Unprintable) {
            EXPECT_EQ(errorCodeOfText(c.text), c.code) << c.text;
        }
    }
}

// Another program's report names its failure only by the exact standard text.
TEST(DosError, OnlyAStandardTextNamesAFailure) {
    // Near misses: other letter case, a blank before or after, a trailing newline, and the host's
    // own wording for a full disk. None of them may be trimmed or folded into a match.
    for (const char* text : {"Unprintable error", "", "disk full", "Disk full ", " Disk full",
                             "Disk full\n", "No space left on device"}) {
        EXPECT_EQ(errorCodeOfText(text), std::nullopt) << '"' << text << '"';
    }
}

struct ErrnoCase {
    int err;
    const char* text;
};

TEST(DosError, HostErrorsMapToTheFailureDosWouldSee) {
    // Several host errors can share one text, as EACCES and EPERM do. EPIPE and 0 stand for values
    // without a counterpart, which end up as "Unprintable error".
    const ErrnoCase cases[] = {
        {ENOENT, "File not found"},      {ENOTDIR, "Path not found"},
        {EACCES, "Permission denied"},   {EPERM, "Permission denied"},
        {ENOSPC, "Disk full"},           {EDQUOT, "Disk full"},
        {EEXIST, "File already exists"}, {EXDEV, "Rename across disks"},
        {EMFILE, "Too many files"},      {ENFILE, "Too many files"},
        {EIO, "Device I/O error"},       {ENAMETOOLONG, "Bad file name"},
        {EINVAL, "Bad file name"},       {EILSEQ, "Bad file name"},
        {ENOMEM, "Out of memory"},       {EISDIR, "Path/File access error"},
        {EPIPE, "Unprintable error"},    {0, "Unprintable error"},
    };
    for (const ErrnoCase& c : cases) {
        EXPECT_STREQ(errorText(errorFromErrno(c.err)), c.text) << "errno " << c.err;
        try {
            throwErrno(c.err);
            // Reached only if throwErrno comes back; without this line such a return would pass
            // unnoticed.
            ADD_FAILURE() << "throwErrno returned";
        } catch (const DosError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

// A DosError keeps its own text and bad_alloc has a fixed one. For a filesystem_error the error
// code inside decides, here the equivalent of ENOENT, and not its message "x". The message "boom"
// of an exception of no known kind is dropped in favour of "Unprintable error".
TEST(DosError, TextOfAnythingCaught) {
    EXPECT_EQ(errorTextOf(DosError(ErrorCode::DiskFull)), "Disk full");
    EXPECT_EQ(errorTextOf(std::bad_alloc()), "Out of memory");
    EXPECT_EQ(errorTextOf(std::runtime_error("boom")), "Unprintable error");
    EXPECT_EQ(errorTextOf(std::filesystem::filesystem_error(
                  "x", std::make_error_code(std::errc::no_such_file_or_directory))),
              "File not found");
}

}  // namespace
}  // namespace dos
