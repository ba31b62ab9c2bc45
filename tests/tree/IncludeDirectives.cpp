#include "tests/tree/IncludeDirectives.h"

#include <cctype>
#include <cstddef>

namespace tree {

namespace {

// The text with every backslash-newline taken out, as the preprocessor joins lines before it
// looks for anything else, and the line each remaining character stood on.
struct SplicedText {
    std::string text;
    std::vector<int> lineOf;
};

SplicedText Spliced(std::string_view text) {
    SplicedText out;
    out.text.reserve(text.size());
    out.lineOf.reserve(text.size());
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            std::size_t next = i + 1;
            if (next < text.size() && text[next] == '\r') {
                ++next;
            }
            if (next < text.size() && text[next] == '\n') {
                i = next;
                ++line;
                continue;
            }
        }
        out.text.push_back(text[i]);
        out.lineOf.push_back(line);
        if (text[i] == '\n') {
            ++line;
        }
    }
    return out;
}

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : spliced_(Spliced(text)), s_(spliced_.text) {}

    std::vector<IncludeDirective> directives() {
        bool lineStart = true;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                lineStart = true;
                ++i_;
            } else if (IsBlank(c)) {
                ++i_;
            } else if (skipComment()) {
                // A comment is a blank: what follows it may still begin the line.
            } else if (c == '#' && lineStart) {
                lineStart = false;
                readDirective();
            } else {
                lineStart = false;
                skipToken();
            }
        }
        return std::move(found_);
    }

private:
    static bool IsBlank(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    }

    bool at(std::string_view what) const { return s_.compare(i_, what.size(), what) == 0; }

    // Past a comment that starts here; false when none does. A line comment ends before its
    // line end, a block comment after its */ (or at the end of the text).
    bool skipComment() {
        if (at("//")) {
            const std::size_t end = s_.find('\n', i_);
            i_ = end == std::string::npos ? s_.size() : end;
            return true;
        }
        if (at("/*")) {
            const std::size_t end = s_.find("*/", i_ + 2);
            i_ = end == std::string::npos ? s_.size() : end + 2;
            return true;
        }
        return false;
    }

    void skipBlanksAndComments() {
        while (i_ < s_.size() && (IsBlank(s_[i_]) || skipComment())) {
            if (IsBlank(s_[i_])) {
                ++i_;
            }
        }
    }

    // One character of code, or the whole of a string or character literal that starts here.
    void skipToken() {
        const char c = s_[i_];
        if (c == '"' && rawStringPrefixBefore()) {
            skipRawString();
        } else if (c == '"' || (c == '\'' && (i_ == 0 || !IsIdentifierChar(s_[i_ - 1])))) {
            skipQuoted(c);
        } else {
            ++i_;  // a digit separator (10'000) is no literal
        }
    }

    // R, u8R, uR, UR or LR just before the quote, standing alone.
    bool rawStringPrefixBefore() const {
        if (i_ == 0 || s_[i_ - 1] != 'R') {
            return false;
        }
        std::size_t start = i_ - 1;
        for (std::string_view prefix : {"u8", "u", "U", "L"}) {
            if (start >= prefix.size() &&
                s_.compare(start - prefix.size(), prefix.size(), prefix) == 0) {
                start -= prefix.size();
                break;
            }
        }
        return start == 0 || !IsIdentifierChar(s_[start - 1]);
    }

    void skipRawString() {
        const std::size_t open = s_.find('(', i_ + 1);
        if (open == std::string::npos) {
            i_ = s_.size();
            return;
        }
        const std::string close = ")" + s_.substr(i_ + 1, open - i_ - 1) + "\"";
        const std::size_t end = s_.find(close, open + 1);
        i_ = end == std::string::npos ? s_.size() : end + close.size();
    }

    // A literal ends at its unescaped quote, or (unfinished) before its line end.
    void skipQuoted(char quote) {
        for (++i_; i_ < s_.size() && s_[i_] != '\n'; ++i_) {
            if (s_[i_] == '\\') {
                ++i_;
            } else if (s_[i_] == quote) {
                ++i_;
                return;
            }
        }
    }

    void readDirective() {
        const int line = spliced_.lineOf[i_];
        ++i_;
        skipBlanksAndComments();
        const std::size_t word = i_;
        while (i_ < s_.size() && IsIdentifierChar(s_[i_])) {
            ++i_;
        }
        const std::string_view name = std::string_view(s_).substr(word, i_ - word);
        if (name != "include" && name != "include_next") {
            return;
        }
        skipBlanksAndComments();
        IncludeDirective directive{line, {}, false, false};
        const char open = i_ < s_.size() ? s_[i_] : '\n';
        if (open == '"' || open == '<') {
            const char close = open == '"' ? '"' : '>';
            const std::size_t end = s_.find_first_of(std::string{close, '\n'}, i_ + 1);
            if (end != std::string::npos && s_[end] == close) {
                directive = {line, s_.substr(i_ + 1, end - i_ - 1), open == '<', true};
                i_ = end + 1;
            }
        } else {
            const std::size_t end = s_.find('\n', i_);
            directive.header = s_.substr(i_, end == std::string::npos ? end : end - i_);
            i_ = end == std::string::npos ? s_.size() : end;
        }
        found_.push_back(std::move(directive));
    }

    SplicedText spliced_;
    const std::string& s_;
    std::size_t i_ = 0;
    std::vector<IncludeDirective> found_;
};

}  // namespace

std::vector<IncludeDirective> IncludeDirectivesOf(std::string_view text) {
    return Scanner(text).directives();
}

}  // namespace tree
