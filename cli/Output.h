#pragma once

#include <string>
#include <string_view>

namespace cli {

// Where a command writes: standard output or standard error, or a text that a test reads.
class Output {
public:
    virtual ~Output() = default;
    virtual void write(std::string_view bytes) = 0;
    // What is still held goes out now; a failure to write it is thrown (DosError).
    virtual void flush() {}

    Output& operator<<(std::string_view text) {
        write(text);
        return *this;
    }
};

// A host file descriptor, written in pieces of 64 KB. What is held when it is destroyed goes
// out then, a failure unsaid: flush first to hear of one.
class FdOutput final : public Output {
public:
    explicit FdOutput(int fd) : fd_(fd) {}
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;
    ~FdOutput() override;

    void write(std::string_view bytes) override;
    void flush() override;

private:
    int fd_;
    std::string held_;
};

class TextOutput final : public Output {
public:
    void write(std::string_view bytes) override { text_ += bytes; }
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace cli
