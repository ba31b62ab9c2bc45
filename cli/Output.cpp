/*
 * Gathers small writes into one buffer and passes large ones straight to the descriptor, keeping
 * the bytes in order.
 */
#include "cli/Output.h"

#include "ui/dos/DosError.h"
#include "ui/dos/Fd.h"

namespace cli {

namespace {
constexpr std::size_t kPiece = 64 * 1024;
}

FdOutput::~FdOutput() {
    try {
        flush();
    } catch (const dos::DosError&) {
        // Only a flush the caller asks for can say so.
    }
}

void FdOutput::write(std::string_view bytes) {
    // What is held goes out first, or a large piece would overtake it. With 60,000 bytes held,
    // 10,000 more would pass 65,536, so the 60,000 are written and the 10,000 held.
    if (held_.size() + bytes.size() > kPiece) {
        flush();
    }
    if (bytes.size() >= kPiece) {
        dos::writeAll(fd_, bytes);
        return;
    }
    held_ += bytes;
}

void FdOutput::flush() {
    if (held_.empty()) {
        return;
    }
    // Emptied before the write, so that after a failure the destructor does not send the same
    // bytes again.
    const std::string out = std::move(held_);
    held_.clear();
    dos::writeAll(fd_, out);
}

}  // namespace cli
