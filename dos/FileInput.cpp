#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "dos/DosError.h"
#include "dos/File.h"

// Sequential reading of text files the way BASIC's LINE INPUT # and INPUT # read them.

namespace dos {

namespace {

[[nodiscard]] bool isBlank(int c) {
    return c == ' ' || c == '\t';
}
[[nodiscard]] bool isLineEnd(int c) {
    return c == '\r' || c == '\n';
}

void trimTrailingBlanks(std::string& s) {
    while (!s.empty() && isBlank(s.back())) {
        s.pop_back();
    }
}

// BASIC's VAL: the longest number at the start, "D" as an exponent letter, anything else 0.
[[nodiscard]] double numberValue(std::string text) {
    for (char& c : text) {
        if (c == 'd' || c == 'D') {
            c = 'e';
        }
    }
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc{}) {
        return 0;
    }
    return value;
}

}  // namespace

int File::skipToItem() {
    int c = peekByte();
    while (isBlank(c) || isLineEnd(c)) {
        (void)getByte();
        c = peekByte();
    }
    return c;
}

void File::skipDelimiter() {
    int c = peekByte();
    if (c == ',' || c == '\n') {
        (void)getByte();
    } else if (c == '\r') {
        (void)getByte();
        if (peekByte() == '\n') {
            (void)getByte();
        }
    }
}

std::string File::readLine() {
    requireReading();
    if (peekByte() < 0) {
        throw DosError(ErrorCode::InputPastEndOfFile);
    }
    std::string line;
    for (int c = getByte(); c >= 0; c = getByte()) {
        if (c == '\n') {
            break;
        }
        if (c == '\r') {
            if (peekByte() == '\n') {
                (void)getByte();
            }
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

std::string File::readItem() {
    requireReading();
    int c = skipToItem();
    if (c < 0) {
        throw DosError(ErrorCode::InputPastEndOfFile);
    }
    std::string item;
    bool quoted = c == '"';
    if (quoted) {
        (void)getByte();
        for (c = getByte(); c >= 0 && c != '"'; c = getByte()) {
            item += static_cast<char>(c);
        }
    }
    // Up to the delimiter; after a quoted item whatever stands before it is dropped.
    for (c = peekByte(); c >= 0 && c != ',' && !isLineEnd(c); c = peekByte()) {
        (void)getByte();
        if (!quoted) {
            item += static_cast<char>(c);
        }
    }
    skipDelimiter();
    if (!quoted) {
        trimTrailingBlanks(item);
    }
    return item;
}

double File::readNumber() {
    requireReading();
    int c = skipToItem();
    if (c < 0) {
        throw DosError(ErrorCode::InputPastEndOfFile);
    }
    std::string text;
    for (; c >= 0 && c != ',' && !isBlank(c) && !isLineEnd(c); c = peekByte()) {
        text += static_cast<char>(getByte());
    }
    // The blanks after the number and one delimiter belong to this item.
    while (isBlank(peekByte())) {
        (void)getByte();
    }
    skipDelimiter();
    return numberValue(std::move(text));
}

}  // namespace dos
