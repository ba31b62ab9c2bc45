#pragma once

#include <string>
#include <string_view>

#include "cli/LocaleText.h"

namespace cli {

// Where a command writes: standard output or standard error, or a text that a test reads.
// Text goes out in the locale's character set, bytes (a filed file's) as they are.
class Output {
public:
    explicit Output(const LocaleText& locale) : locale_(locale) {}
    virtual ~Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Bytes as they are.
    virtual void write(std::string_view bytes) = 0;
    // What is still held goes out now.
    virtual void flush() {}
    // The errno of the first write that failed, 0 while none has. What is written after it is
    // dropped: a full disk or a closed pipe takes nothing more.
    [[nodiscard]] virtual int failure() const { return 0; }

    // UTF-8 text, in the locale's character set.
    Output& operator<<(std::string_view text) {
        if (locale_.isUtf8()) {
            write(text);
        } else {
            write(locale_.fromUtf8(text));
        }
        return *this;
    }

    [[nodiscard]] const LocaleText& locale() const { return locale_; }

private:
    const LocaleText& locale_;
};

// A host file descriptor, written in pieces of 64 KB. What is held when it is destroyed goes
// out then; flush, then failure(), tells whether everything went out.
class FdOutput final : public Output {
public:
    FdOutput(int fd, const LocaleText& locale) : Output(locale), fd_(fd) {}
    ~FdOutput() override;

    void write(std::string_view bytes) override;
    void flush() override;
    [[nodiscard]] int failure() const override { return failure_; }

private:
    void writeOut(std::string_view bytes);

    int fd_;
    std::string held_;
    int failure_ = 0;
};

class TextOutput final : public Output {
public:
    explicit TextOutput(const LocaleText& locale) : Output(locale) {}
    void write(std::string_view bytes) override { text_ += bytes; }
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The exit status of a command once its output has gone: a failure to write standard output
// is said as coreutils say it, naming standard output (status 1), except for a reader that
// has gone away (a closed pipe, `| head`), which ends the command quietly.
[[nodiscard]] int StatusOnceWritten(int status, Output& out, Output& err, std::string_view who);

}  // namespace cli
