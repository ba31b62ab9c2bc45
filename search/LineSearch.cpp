#include "search/LineSearch.h"

#include <cstring>

#include "codepage/CodePage852.h"
#include "codepage/Utf8.h"

namespace search {

namespace {

// A line without an end beyond this is searched in parts.
constexpr std::size_t kLongLine = 1 << 20;
constexpr std::size_t kShownCharacters = 240;
constexpr std::string_view kLineEnds = "\r\n";
constexpr std::size_t npos = std::string_view::npos;

// The first CR or LF at or after from, npos when none: two memchr over what lies between,
// never a test of every byte against both.
[[nodiscard]] std::size_t firstLineEnd(std::string_view text, std::size_t from) {
    if (from >= text.size()) {
        return npos;
    }
    const char* start = text.data() + from;
    const std::size_t rest = text.size() - from;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
    const std::size_t before = lf == nullptr ? rest : static_cast<std::size_t>(lf - start);
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', before));
    if (cr != nullptr) {
        return static_cast<std::size_t>(cr - text.data());
    }
    return lf == nullptr ? npos : static_cast<std::size_t>(lf - text.data());
}

// The last CR or LF before end, npos when none.
[[nodiscard]] std::size_t lastLineEnd(std::string_view text, std::size_t end) {
    const auto* lf = static_cast<const char*>(::memrchr(text.data(), '\n', end));
    const std::size_t after = lf == nullptr ? 0 : static_cast<std::size_t>(lf - text.data()) + 1;
    const auto* cr = static_cast<const char*>(::memrchr(text.data() + after, '\r', end - after));
    if (cr != nullptr) {
        return static_cast<std::size_t>(cr - text.data());
    }
    return lf == nullptr ? npos : after - 1;
}

[[nodiscard]] bool hasHighByte(std::string_view text) {
    unsigned char all = 0;
    for (const char c : text) {
        all |= static_cast<unsigned char>(c);
    }
    return (all & 0x80) != 0;
}

// How often the byte occurs: a memchr from one to the next, which passes the long stretches
// between line ends many bytes at a time.
[[nodiscard]] std::int64_t countOf(std::string_view text, char byte) {
    std::int64_t count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, byte, end - at))) != nullptr) {
        ++count;
        ++at;
    }
    return count;
}

// CR LF is one line end, a CR or an LF alone another.
[[nodiscard]] std::int64_t countLineEnds(std::string_view text) {
    const std::int64_t lf = countOf(text, '\n');
    const std::int64_t cr = countOf(text, '\r');
    std::int64_t pairs = 0;
    if (cr != 0) {
        for (std::size_t i = 1; i < text.size(); ++i) {
            pairs += text[i - 1] == '\r' && text[i] == '\n';
        }
    }
    return lf + cr - pairs;
}

[[nodiscard]] char32_t shownCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) ? U' ' : c;
}

}  // namespace

std::string ShownLine(std::string_view line) {
    std::u32string characters;
    if (ui::utf8::isValid(line)) {
        while (!line.empty()) {
            const ui::utf8::Decoded d = ui::utf8::decodeFirst(line);
            characters += shownCharacter(d.codePoint);
            line.remove_prefix(d.length);
        }
    } else {
        for (const char c : line) {
            const auto byte = static_cast<std::uint8_t>(c);
            characters += byte < 0x20 || byte == 0x7F ? U' ' : ui::cp852::toUnicode(byte);
        }
    }
    const std::size_t first = characters.find_first_not_of(U' ');
    std::string shown;
    if (first == std::u32string::npos) {
        return shown;
    }
    const std::size_t last = characters.find_last_not_of(U' ');
    const std::size_t count = std::min(last + 1 - first, kShownCharacters);
    for (std::size_t i = first; i < first + count; ++i) {
        ui::utf8::append(shown, characters[i]);
    }
    return shown;
}

LineSearch::LineSearch(const Needle& needle)
    : needle_(needle), spansLines_(needle.keys().find_first_of(kLineEnds) != std::string::npos) {}

bool LineSearch::feed(std::string_view piece) {
    if (found_ || piece.empty() || spansLines_) {
        return found_.has_value();
    }
    std::size_t at = 0;
    if (lfEndsLine_) {
        lfEndsLine_ = false;
        at = piece.front() == '\n' ? 1 : 0;
    }
    // The line the last piece left open goes on to the first line end of this one.
    if (!partial_.empty() && at < piece.size()) {
        const std::size_t end = firstLineEnd(piece, at);
        if (end == npos) {
            partial_.append(piece.substr(at));
            return partial_.size() > kLongLine && searchPartialLine();
        }
        partial_.append(piece.substr(at, end - at));
        if (searchLine(partial_, lineEnds_ + 1)) {
            return true;
        }
        partial_.clear();
        ++lineEnds_;
        at = end + 1;
        if (piece[end] == '\r') {
            if (at == piece.size()) {
                lfEndsLine_ = true;
            } else if (piece[at] == '\n') {
                ++at;
            }
        }
    }
    const std::size_t last = lastLineEnd(piece, piece.size());
    if (last == npos || last < at) {
        partial_.append(piece.substr(at));
        return partial_.size() > kLongLine && searchPartialLine();
    }
    if (searchLines(piece.substr(at, last + 1 - at))) {
        return true;
    }
    lfEndsLine_ = piece[last] == '\r' && last + 1 == piece.size();
    partial_.assign(piece.substr(last + 1));
    return false;
}

bool LineSearch::finish() {
    if (!found_ && !partial_.empty() && !spansLines_) {
        searchLine(partial_, lineEnds_ + 1);
    }
    return found_.has_value();
}

bool LineSearch::searchLines(std::string_view lines) {
    if (hasHighByte(lines)) {
        for (std::size_t start = 0; start < lines.size();) {
            const std::size_t end = firstLineEnd(lines, start);
            if (searchLine(lines.substr(start, end - start), lineEnds_ + 1)) {
                return true;
            }
            ++lineEnds_;
            start = end + 1;
            if (lines[end] == '\r' && start < lines.size() && lines[start] == '\n') {
                ++start;
            }
        }
        return false;
    }
    // Plain ASCII reads the same in both encodings: the lines are searched at once.
    const std::size_t at = needle_.find(lines);
    if (at == npos) {
        lineEnds_ += countLineEnds(lines);
        return false;
    }
    const std::size_t before = lastLineEnd(lines, at);
    const std::size_t start = before == npos ? 0 : before + 1;
    const std::size_t end = firstLineEnd(lines, at);
    found_ = LineHit{lineEnds_ + countLineEnds(lines.substr(0, start)) + 1,
                     ShownLine(lines.substr(start, end - start))};
    return true;
}

bool LineSearch::searchLine(std::string_view line, std::int64_t number) {
    std::size_t at = npos;
    if (hasHighByte(line) && ui::utf8::isValid(line)) {
        keys_.clear();
        AppendKeysOfUtf8(line, keys_);
        at = needle_.find(keys_);
    } else {
        at = needle_.find(line);
    }
    if (at == npos) {
        return false;
    }
    found_ = LineHit{number, ShownLine(line)};
    return true;
}

// A very long line: what is held of it is searched, and only its end kept, where a hit may
// begin that the next piece completes.
bool LineSearch::searchPartialLine() {
    if (searchLine(partial_, lineEnds_ + 1)) {
        return true;
    }
    partial_.erase(0, partial_.size() - (needle_.size() - 1));
    return false;
}

}  // namespace search
