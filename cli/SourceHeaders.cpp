/*
 * Looks up a source file's language by its extension, and takes a one-line description from its
 * opening comments. FirstCommentLine cuts the head into lines and passes a line that is outside a
 * block to Opens, which tells whether a comment in one of the given styles starts there. Its text
 * goes through Trimmed and SaysNothing until one holds something. The mark that closes an open
 * block is carried from line to line, so the lines must be taken in order. The helpers return
 * views into the caller's bytes; the description returned is a copy.
 */
#include "cli/SourceHeaders.h"

#include <algorithm>

#include "dos/NameCase.h"

namespace cli {

namespace {

constexpr std::size_t kHeadLines = 64;

// Around a comment's text: the blanks, the marks a ruler is drawn with, doubled comment marks.
constexpr std::string_view kLeading = " \t*-=#/~_+;!<>|'";
// Lacks the ! and ' of the leading set, so a title such as "Tetris!" keeps its last mark.
constexpr std::string_view kTrailing = " \t*-=#/~_+;<>|";

[[nodiscard]] std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kLeading);
    if (first == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(first);
    // The first character left is outside kLeading, and so outside the smaller kTrailing: the
    // search finds at least that one.
    return text.substr(0, text.find_last_not_of(kTrailing) + 1);
}

// Text that says nothing of what the file is: an editor's mode line, a licence tag.
[[nodiscard]] bool SaysNothing(std::string_view text, std::string_view trimmed) {
    // The mode line is looked for in the untrimmed text, since trimming eats its marks: "-*- C++
    // -*-" would be left as "C".
    return trimmed.empty() || text.find("-*-") != std::string_view::npos ||
           trimmed.starts_with("SPDX-");
}

[[nodiscard]] std::string_view WithoutBlanksBefore(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : line.substr(first);
}

// A BASIC line may begin with its number: "10 REM TETRIS".
[[nodiscard]] std::string_view WithoutLineNumber(std::string_view line) {
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos) {
        return line;
    }
    return WithoutBlanksBefore(line.substr(digits));
}

[[nodiscard]] bool StartsRem(std::string_view line) {
    if (line.starts_with('@')) {
        line.remove_prefix(1);
    }
    // REM must stand as a whole word, so "REMOTE" is no comment. The size is tested before line[3]
    // is read.
    return line.size() >= 3 && dos::sameName(line.substr(0, 3), "REM") &&
           (line.size() == 3 || line[3] == ' ' || line[3] == '\t');
}

// A comment that opens on a line: its text on that line, and the mark that closes it when it
// is a block.
struct Opening {
    std::string_view text;
    std::string_view close;  // empty for a comment to the end of the line
    bool directive = false;  // a Pascal compiler directive, "{$I+}": no text to take
};

[[nodiscard]] std::optional<Opening> Opens(std::string_view line, CommentStyle styles) {
    struct Block {
        CommentStyle style;
        std::string_view open;
        std::string_view close;
    };
    constexpr std::array kBlocks = {
        Block{CommentStyle::slashStar, "/*", "*/"},
        Block{CommentStyle::parenStar, "(*", "*)"},
        Block{CommentStyle::brace, "{", "}"},
    };
    for (const Block& block : kBlocks) {
        if (Has(styles, block.style) && line.starts_with(block.open)) {
            const std::string_view text = line.substr(block.open.size());
            return Opening{text, block.close,
                           block.style != CommentStyle::slashStar && text.starts_with('$')};
        }
    }
    struct Rest {
        CommentStyle style;
        std::string_view mark;
    };
    constexpr std::array kRests = {
        Rest{CommentStyle::slashSlash, "//"},
        Rest{CommentStyle::hash, "#"},
        Rest{CommentStyle::semicolon, ";"},
        Rest{CommentStyle::quote, "'"},
    };
    for (const Rest& rest : kRests) {
        if (Has(styles, rest.style) && line.starts_with(rest.mark)) {
            return Opening{line.substr(rest.mark.size()), {}};
        }
    }
    // The line number is passed over for ' and REM alone, so "10 ' TETRIS" opens a comment where
    // "10 // TETRIS" does not.
    const std::string_view numbered = WithoutLineNumber(line);
    if (Has(styles, CommentStyle::quote) && numbered.starts_with('\'')) {
        return Opening{numbered.substr(1), {}};
    }
    if (Has(styles, CommentStyle::rem) && StartsRem(numbered)) {
        // Cuts after the M of REM, wherever an @ has moved it: in "@REM x" the M is at 3, and the
        // text starts at 4.
        return Opening{numbered.substr(numbered.find_first_of("mM") + 1), {}};
    }
    return std::nullopt;
}

}  // namespace

const SourceLanguage* LanguageOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    // A name that is all extension, such as ".C", has no language; of several dots the last one
    // counts.
    if (dot == std::string_view::npos || dot == 0) {
        return nullptr;
    }
    const std::string_view extension = fileName.substr(dot);
    const auto it = std::find_if(
        kSourceLanguages.begin(), kSourceLanguages.end(),
        [&](const SourceLanguage& l) { return dos::sameName(l.extension, extension); });
    return it == kSourceLanguages.end() ? nullptr : &*it;
}

std::optional<std::string> FirstCommentLine(std::string_view head, CommentStyle styles) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (head.starts_with(kByteOrderMark)) {
        head.remove_prefix(kByteOrderMark.size());
    }
    std::string_view close;  // inside a block comment: the mark that ends it
    bool directive = false;
    for (std::size_t n = 0; n < kHeadLines && !head.empty(); ++n) {
        const std::size_t end = std::min(head.find('\n'), head.size());
        std::string_view line = head.substr(0, end);
        // Steps over the newline too; a last line without one has end at the size already, and the
        // limit keeps the cut within the text.
        head.remove_prefix(std::min(end + 1, head.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // In the # style this line would otherwise open a comment and give "bin/sh" as the
        // description of "#!/bin/sh".
        if (n == 0 && line.starts_with("#!")) {
            continue;
        }
        std::string_view text = line;
        if (close.empty()) {
            const std::optional<Opening> opening = Opens(WithoutBlanksBefore(line), styles);
            if (!opening) {
                continue;
            }
            text = opening->text;
            close = opening->close;
            directive = opening->directive;
        }
        if (!close.empty()) {
            const std::size_t closed = text.find(close);
            if (closed != std::string_view::npos) {
                text = text.substr(0, closed);
                close = {};
            }
        }
        // Skipped after the search for the closing mark, not before it: a directive that ends here
        // must clear close, or the next lines would still count as inside it.
        if (directive) {
            continue;
        }
        if (const std::string_view found = Trimmed(text); !SaysNothing(text, found)) {
            return std::string(found);
        }
    }
    return std::nullopt;
}

}  // namespace cli
