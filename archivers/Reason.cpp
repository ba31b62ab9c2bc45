/*
 * Builds the one-line reason of a failure and fits it to a width. named() puts marks around a name
 * in a step; partsOf later splits the step at those marks, so reasonLine knows which pieces it may
 * shorten, and joined puts them together without the marks. Widths are counted in atoms, so a cut
 * never splits an escape or a UTF-8 sequence.
 */
#include "archivers/Reason.h"

#include <algorithm>
#include <vector>

namespace archivers {

namespace {

// Escaped text holds no control byte, so these cannot clash with a name's own bytes.
constexpr char nameStart = '\x1e';
constexpr char nameEnd = '\x1f';

constexpr std::string_view ellipsis = "...";
// A name is never shortened below its first and last character around the ellipsis.
constexpr std::size_t shortestName = 5;

// The smallest piece of shown text that is never cut: an escape such as \x1B, a UTF-8
// sequence, or one ASCII character.
[[nodiscard]] std::size_t atomLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead == '\\' && text.size() >= 4 && text[1] == 'x') {
        return 4;
    }
    std::size_t length = 1;
    // Continuation bytes have the form 10xxxxxx and are taken only after a lead byte of 0xc0 or
    // more: C3 A9 is one atom of two bytes, while a stray A9 stands alone.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xc0) == 0x80 &&
           lead >= 0xc0) {
        ++length;
    }
    return length;
}

// The size alone does not decide: a UTF-8 sequence may also have four bytes, yet it counts as one
// column.
[[nodiscard]] std::size_t atomColumns(std::string_view atom) {
    return atom.size() == 4 && atom[0] == '\\' && atom[1] == 'x' ? 4 : 1;
}

// The pieces are views into text, whose bytes must outlive them. atomLength is at least 1, so the
// loop ends.
[[nodiscard]] std::vector<std::string_view> atoms(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t n = atomLength(text);
        pieces.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return pieces;
}

[[nodiscard]] std::size_t columnsOf(std::string_view text) {
    std::size_t columns = 0;
    for (const auto atom : atoms(text)) {
        columns += atomColumns(atom);
    }
    return columns;
}

struct Part {
    std::string text;
    bool name = false;
};

// A mark starts a new part and is itself dropped. "opening ", a marked "A.ZIP" and nothing after
// it give three parts: "opening ", the name, and an empty one. An empty step gives no parts, which
// reasonLine takes as no step.
[[nodiscard]] std::vector<Part> partsOf(std::string_view step) {
    std::vector<Part> parts;
    bool inName = false;
    for (const char c : step) {
        if (c == nameStart || c == nameEnd) {
            inName = c == nameStart;
            parts.push_back({"", inName});
            continue;
        }
        if (parts.empty()) {
            parts.push_back({"", false});
        }
        parts.back().text += c;
    }
    return parts;
}

// The text shortened in the middle to at most columns columns.
[[nodiscard]] std::string shortened(std::string_view text, std::size_t columns) {
    const auto pieces = atoms(text);
    // columns must be at least the ellipsis's three, or this wraps around; reasonLine passes no
    // less than shortestName. For 10 columns, keep is 7 and the head gets 4, so "abcdefghijklmn"
    // becomes "abcd...lmn".
    const std::size_t keep = columns - ellipsis.size();
    const std::size_t headColumns = (keep + 1) / 2;
    std::size_t used = 0;
    std::size_t head = 0;
    while (head < pieces.size() && used + atomColumns(pieces[head]) <= headColumns) {
        used += atomColumns(pieces[head++]);
    }
    std::size_t tail = pieces.size();
    // The tail gets what the head left unused, as when a four-column escape did not fit there.
    while (tail > head && used + atomColumns(pieces[tail - 1]) <= keep) {
        used += atomColumns(pieces[--tail]);
    }
    std::string out;
    for (std::size_t i = 0; i < head; ++i) {
        out += pieces[i];
    }
    out += ellipsis;
    for (std::size_t i = tail; i < pieces.size(); ++i) {
        out += pieces[i];
    }
    return out;
}

[[nodiscard]] std::string joined(const std::vector<Part>& parts) {
    std::string out;
    for (const auto& part : parts) {
        out += part.text;
    }
    return out;
}

}  // namespace

std::string named(std::string_view shown) {
    std::string marked;
    marked.reserve(shown.size() + 2);
    marked += nameStart;
    marked += shown;
    marked += nameEnd;
    return marked;
}

std::string plainStep(std::string_view step) {
    return joined(partsOf(step));
}

std::string reasonLine(std::string_view tool, std::string_view step, std::string_view text,
                       std::size_t columns) {
    auto parts = partsOf(step);
    const std::string separator = ": ";
    const std::size_t fixed = columnsOf(tool) + separator.size() + columnsOf(text) +
                              (parts.empty() ? 0 : separator.size());
    const auto stepColumns = [&] {
        std::size_t sum = 0;
        for (const auto& part : parts) {
            sum += columnsOf(part.text);
        }
        return sum;
    };
    // The longest name gives way first, down to the next longest; then they take turns.
    for (std::size_t total = fixed + stepColumns(); total > columns;
         total = fixed + stepColumns()) {
        Part* longest = nullptr;
        std::size_t longestColumns = shortestName;
        std::size_t nextColumns = shortestName;
        // Finds the longest name above shortestName and the width of the runner-up, which stays at
        // shortestName when there is none. Plain text counts as 0 and is never picked.
        for (auto& part : parts) {
            const std::size_t n = part.name ? columnsOf(part.text) : 0;
            if (n > longestColumns) {
                nextColumns = longestColumns;
                longest = &part;
                longestColumns = n;
            } else if (n > nextColumns) {
                nextColumns = n;
            }
        }
        if (longest == nullptr) {
            break;
        }
        const std::size_t over = total - columns;
        // With names of 30 and 20 columns and 5 too many, the target is 25; with 15 too many it
        // stops at 20, and the next round goes on. The inner min keeps the subtraction from
        // wrapping.
        std::size_t target = std::max(nextColumns, longestColumns - std::min(longestColumns, over));
        // Two names of equal length would give a target that changes nothing. Taking one column
        // off makes every round shrink a name, so the loop ends.
        if (target >= longestColumns) {
            target = longestColumns - 1;
        }
        longest->text = shortened(longest->text, std::max(shortestName, target));
    }
    std::string stepText = joined(parts);
    // A step too long even with every name at its shortest gives way at its end.
    if (const std::size_t total = fixed + columnsOf(stepText); total > columns && !parts.empty()) {
        // At least the ellipsis stays, even when the tool and the text fill the line alone, since
        // neither of them is cut.
        const std::size_t room =
            columns > fixed + ellipsis.size() ? columns - fixed : ellipsis.size();
        std::string cut;
        std::size_t used = 0;
        for (const auto atom : atoms(stepText)) {
            if (used + atomColumns(atom) + ellipsis.size() > room) {
                break;
            }
            cut += atom;
            used += atomColumns(atom);
        }
        stepText = cut + std::string(ellipsis);
    }
    std::string line(tool);
    line += separator;
    if (!parts.empty()) {
        line += stepText;
        line += separator;
    }
    line += text;
    return line;
}

}  // namespace archivers
