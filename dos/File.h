#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace dos {

// An open file of the DOS machine. Closing is the end of its scope.
class File {
public:
    enum class Mode {
        input,   // read; "File not found" when missing
        output,  // created or emptied
        append,  // created when missing, writes at the end
        random,  // read and write, created when missing (record access)
    };

    // construction
    File(const FileSystem& fs, std::string_view dosPath, Mode mode);
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // queries
    [[nodiscard]] std::int64_t length() const;
    [[nodiscard]] bool atEnd() const;  // sequential reading has reached the end

    // operations
    // Up to n bytes at offset (from 0); fewer at the end of the file.
    [[nodiscard]] std::string readAt(std::int64_t offset, std::size_t n) const;
    void writeAt(std::int64_t offset, std::string_view bytes);
    // Sequential text reading: the next line without its end (CR LF, LF or CR all end a line);
    // "Input past end of file" at the end.
    [[nodiscard]] std::string readLine();
    // Sequential reading of one item as BASIC's INPUT # does: leading blanks and line ends
    // skipped, ended by a comma, a line end or the end of the file; "Input past end of file"
    // when nothing is left.
    [[nodiscard]] std::string readItem();
    // The next item as a number (leading blanks skipped, up to a blank, comma or line end);
    // an item that is no number reads as 0.
    [[nodiscard]] double readNumber();
    void write(std::string_view bytes);  // at the sequential position
    void seek(std::int64_t offset);      // sequential position, from 0
    // Cuts the file to length bytes (or extends it with NUL bytes); cutting never needs space
    // on the disk, so it can take back a write that a full disk stopped halfway.
    void truncate(std::int64_t length);
    // Waits until what was written is on the disk, so a power cut cannot take it back.
    void sync();
    // Closes now, reporting what the host reports when the last bytes reach the disk; the
    // destructor closes silently. Any later use is "Bad file name or number".
    void close();

private:
    void requireReading() const;  // "Bad file mode" for output and append
    void requireWriting() const;  // "Bad file mode" for input, "Permission denied" when read-only
    void dropBuffer();

    Mode mode_ = Mode::input;
    bool writable_ = false;  // false for input, and for a random file the host lets us only read
    int fd_ = -1;
    std::int64_t pos_ = 0;
    std::string buffer_;  // read-ahead of sequential reading
    std::size_t bufferPos_ = 0;
    std::int64_t bufferStart_ = 0;
    bool fillBuffer();
    int peekByte();
    int getByte();
    // INPUT # fields: the blanks and line ends before one, the comma or line end after it.
    int skipToItem();  // the first byte of the item, -1 at the end
    void skipDelimiter();
};

}  // namespace dos
