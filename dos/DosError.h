#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dos {

// The failures a DOS program can meet, numbered as BASIC numbers them.
enum class ErrorCode {
    IllegalFunctionCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    OutOfStringSpace = 14,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadRecordNumber = 63,
    BadFileName = 64,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
    RenameAcrossDisks = 74,
    PathFileAccessError = 75,
    PathNotFound = 76,
    Unprintable = 0,
};

// The standard text shown for a failure ("File not found", "Disk not ready", ...).
[[nodiscard]] const char* errorText(ErrorCode code);

// The failure whose standard text this is, as another program of the DOS machine reported it;
// nothing for any other text ("Unprintable error" included).
[[nodiscard]] std::optional<ErrorCode> errorCodeOfText(std::string_view text);

// Maps a host errno to the failure a DOS program would have seen.
[[nodiscard]] ErrorCode errorFromErrno(int err);

// The one exception type of the system: a failure with its standard text as what().
class DosError : public std::runtime_error {
public:
    explicit DosError(ErrorCode code) : std::runtime_error(errorText(code)), code_(code) {}
    [[nodiscard]] ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

[[noreturn]] void throwErrno(int err);

// The standard text of whatever was caught: a DosError's own text, "Out of memory" for
// bad_alloc, "Unprintable error" for anything else.
[[nodiscard]] std::string errorTextOf(const std::exception& e);

}  // namespace dos
