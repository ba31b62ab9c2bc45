/*
 * Gathers output and sends it to a descriptor in large pieces, remembering the first error.
 * write() holds small texts until flush() or the destructor sends them through writeOut, and
 * StatusOnceWritten turns a remembered failure into the exit status.
 */
#include "cli/Output.h"

#include <unistd.h>

#include <cerrno>

#include "cli/Command.h"
#include "dos/DosError.h"

namespace cli {

namespace {
constexpr std::size_t kPiece = 64 * 1024;
}

FdOutput::~FdOutput() {
    flush();
}

void FdOutput::write(std::string_view bytes) {
    // What is held goes first, so a large piece written directly below cannot overtake it.
    if (held_.size() + bytes.size() > kPiece) {
        flush();
    }
    if (bytes.size() >= kPiece) {
        writeOut(bytes);
        return;
    }
    held_ += bytes;
}

void FdOutput::flush() {
    if (held_.empty()) {
        return;
    }
    const std::string out = std::move(held_);
    held_.clear();
    writeOut(out);
}

void FdOutput::writeOut(std::string_view bytes) {
    while (!bytes.empty() && failure_ == 0) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write may take only part, hence the loop. A result of 0 sets no errno, so EIO stands
        // in and ends it.
        if (n <= 0) {
            failure_ = n < 0 ? errno : EIO;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

int StatusOnceWritten(int status, Output& out, Output& err, std::string_view who) {
    out.flush();
    const int failure = out.failure();
    if (failure == 0) {
        return status;
    }
    if (failure != EPIPE) {
        err << who
            << ": cannot write to standard output: " << dos::errorText(dos::errorFromErrno(failure))
            << "\n";
        err.flush();
    }
    return kNotDone;
}

}  // namespace cli
