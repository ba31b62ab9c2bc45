/*
 * Decodes terminal input step by step: feed() adds bytes to pending_, decodePending() has
 * decodeOne() take one key, character, sequence or stretch of paste at a time, and finished events
 * queue in ready_ until next() hands them out. A decoder that returns nothing leaves its bytes in
 * pending_ for a later call; the timedOut flag makes it settle for what is there. The caller
 * passes in the time and uses deadline() to learn when to call next() without new input. A paste,
 * an overlong sequence being dropped and the last mouse press and click are state kept between
 * calls.
 */
#include "ui/input/KeyParser.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "codepage/CodePage852.h"
#include "codepage/Utf8.h"
#include "ui/input/EscapeSequence.h"
#include "ui/input/ScanCodes.h"

namespace ui {

namespace {

constexpr char kEsc = '\x1b';

// What a control byte is on a DOS keyboard.
Key controlKey(std::uint8_t b) {
    switch (b) {
        case 0:
            return Key::extended(3);  // Ctrl+@ (Ctrl+Space)
        case 8:
        case 127:
            return Key::backspace;
        case 10:
        case 13:
            return Key::enter;
        default:
            return Key::character(b);  // Tab 9, Ctrl+letter 1 to 26, 28 to 31
    }
}

// ESC [ and ESC O open terminal sequences, so Alt+[ and Alt+O can be told from them only by the
// timeout in decodeSequence().
bool introducesSequence(char c) {
    return c == '[' || c == 'O';
}

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// How many bytes at the end may yet be finished by bytes to come: a start of the paste's end
// marker, or of a character.
std::size_t unfinishedTail(std::string_view bytes) {
    // At most 5 of the marker's 6 bytes can match here, since decodePasted() has already looked
    // for a whole one. Text ending in ESC [ 2 0 gives 4.
    for (std::size_t n = std::min(bytes.size(), kPasteEnd.size() - 1); n > 0; --n) {
        if (bytes.ends_with(kPasteEnd.substr(0, n))) {
            return n;
        }
    }
    // Steps back over continuation bytes to the lead byte; an unfinished UTF-8 character has at
    // most 3 bytes. For a tail of E2 82, n = 1 is a continuation byte and n = 2 finds the lead E2,
    // so 2 bytes are held back.
    for (std::size_t n = 1; n <= std::min<std::size_t>(bytes.size(), 3); ++n) {
        const std::string_view tail = bytes.substr(bytes.size() - n);
        const auto first = static_cast<std::uint8_t>(tail.front());
        if ((first & 0xC0) != 0x80) {  // not a continuation byte: where a character starts
            return first >= 0xC0 && utf8::decodeFirst(tail).status == utf8::Status::incomplete ? n
                                                                                               : 0;
        }
    }
    return 0;
}

}  // namespace

void KeyParser::feed(std::string_view bytes, std::int64_t nowMs) {
    if (pasting_) {
        pasteHeardMs_ = nowMs;
    } else if (!pending_.empty() && nowMs - pendingSince_ >= escTimeoutMs) {
        // Old bytes are settled before new ones are added, so they cannot join: ESC at 0 ms and r
        // at 10 ms is Alt+R, but with r at 30 ms it is Esc and then r.
        decodePending(nowMs, true);
    }
    if (pending_.empty()) {
        pendingSince_ = nowMs;
    }
    const std::size_t old = pending_.size();
    pending_ += bytes;
    const std::size_t used = decodePending(nowMs, false);
    // If some old bytes are still unread, pendingSince_ stays as it was, so a sequence that
    // trickles in is timed from its first byte and not from its latest.
    if (used >= old) {
        pendingSince_ = nowMs;  // what is left came in this call
    }
}

std::optional<Event> KeyParser::next(std::int64_t nowMs) {
    // A paste is checked even with pending_ empty, because its text may already be in paste_ and
    // still needs its event. The >= matches deadline(): a call at exactly that time does the work.
    if (pasting_ ? nowMs - pasteHeardMs_ >= pasteTimeoutMs
                 : !pending_.empty() && nowMs - pendingSince_ >= escTimeoutMs) {
        decodePending(nowMs, true);
    }
    if (ready_.empty()) {
        return std::nullopt;
    }
    Event ev = std::move(ready_.front());
    ready_.pop_front();
    return ev;
}

std::optional<std::int64_t> KeyParser::deadline() const {
    if (pasting_) {
        return pasteHeardMs_ + pasteTimeoutMs;
    }
    if (pending_.empty()) {
        return std::nullopt;
    }
    return pendingSince_ + escTimeoutMs;
}

std::size_t KeyParser::decodePending(std::int64_t nowMs, bool timedOut) {
    std::size_t used = 0;
    // A paste timed out with nothing left unread ends all the same.
    if (pasting_ && timedOut && pending_.empty()) {
        endPaste();
    }
    // rest is a view into pending_, so the string must stay untouched until the loop is over; the
    // used bytes are erased in one go afterwards.
    while (used < pending_.size()) {
        const std::string_view rest = std::string_view(pending_).substr(used);
        const std::optional<std::size_t> length = decodeOne(rest, timedOut, nowMs);
        if (!length) {
            break;
        }
        used += *length;
    }
    pending_.erase(0, used);
    return used;
}

std::optional<std::size_t> KeyParser::decodeOne(std::string_view bytes, bool timedOut,
                                                std::int64_t nowMs) {
    // This test comes first so that no pasted byte reaches the key decoding below.
    if (pasting_) {
        return decodePasted(bytes, timedOut);
    }
    // The tail of an overlong sequence is eaten byte by byte, each byte renewing the time limit. A
    // byte that is not taken, or comes too late, is decoded below as fresh input.
    if (overlong_ && nowMs - overlongAt_ < escTimeoutMs) {
        const esc::OverlongStep step = esc::stepOverlong(*overlong_, bytes.front());
        overlong_ = step.next;
        overlongAt_ = nowMs;
        if (step.taken) {
            return 1;
        }
    }
    overlong_.reset();
    const auto b = static_cast<std::uint8_t>(bytes.front());
    if (b == static_cast<std::uint8_t>(kEsc)) {
        return decodeEscape(bytes, timedOut, nowMs);
    }
    if (b < 0x20 || b == 0x7F) {
        ready_.emplace_back(controlKey(b));
        return 1;
    }
    if (b < 0x80) {
        ready_.emplace_back(Key::character(b));
        return 1;
    }
    return decodeCharacter(bytes, timedOut);
}

std::optional<std::size_t> KeyParser::decodeCharacter(std::string_view bytes, bool timedOut) {
    const utf8::Decoded d = utf8::decodeFirst(bytes);
    // The rest of the character may come with the next feed(). After the timeout the partial
    // character is refused like a malformed one.
    if (d.status == utf8::Status::incomplete && !timedOut) {
        return std::nullopt;
    }
    if (d.status != utf8::Status::ok) {
        ready_.emplace_back(RefusedInput{utf8::replacement});
        return d.length;
    }
    // The PC's glyphs of the codes 0 to 31 (♪ 13, ◘ 8, ♦ 4) would act as Enter, Backspace or
    // Right: typed or pasted, a character is never a key, so they are refused as well.
    const std::optional<std::uint8_t> byte = cp852::fromUnicode(d.codePoint);
    if (byte && *byte >= 0x20) {
        ready_.emplace_back(Key::character(*byte));
    } else {
        ready_.emplace_back(RefusedInput{d.codePoint});
    }
    return d.length;
}

std::optional<std::size_t> KeyParser::decodeEscape(std::string_view bytes, bool timedOut,
                                                   std::int64_t nowMs) {
    if (bytes.size() == 1) {
        if (!timedOut) {
            return std::nullopt;
        }
        ready_.emplace_back(Key::esc);
        return 1;
    }
    if (introducesSequence(bytes[1])) {
        return decodeSequence(bytes, timedOut, nowMs);
    }
    if (bytes[1] == kEsc) {
        return decodeAltSequence(bytes, timedOut, nowMs);
    }
    // ESC and a character is how terminals send Alt with it.
    if (const std::optional<std::uint8_t> scan = scan::altScan(bytes[1])) {
        ready_.emplace_back(Key::extended(*scan));
        return 2;
    }
    // Only the ESC is used up; the byte after it is decoded by itself in the next round of
    // decodePending().
    ready_.emplace_back(Key::esc);
    return 1;
}

std::optional<std::size_t> KeyParser::decodeSequence(std::string_view bytes, bool timedOut,
                                                     std::int64_t nowMs) {
    const esc::Parsed parsed = esc::parse(bytes, false);
    if (parsed.status == esc::Status::overlong) {
        return dropOverlong(parsed, nowMs);
    }
    if (parsed.status == esc::Status::incomplete) {
        if (!timedOut) {
            return std::nullopt;
        }
        // Alone, ESC [ and ESC O were Alt+[ and Alt+O; anything longer was a sequence cut
        // short, and is dropped.
        if (bytes.size() == 2) {
            ready_.emplace_back(Key::alt(bytes[1]));
        }
        return bytes.size();
    }
    // The start marker has the form of an ordinary sequence, so it is caught before emit(). With
    // pasting_ set, whatever follows it in pending_ already goes to decodePasted().
    if (bytes.substr(0, parsed.length) == kPasteStart) {
        pasting_ = true;
        pasteHeardMs_ = nowMs;
        return parsed.length;
    }
    emit(parsed, nowMs);
    return parsed.length;
}

// The text of a paste up to its end marker, or as much of it as bytes to come cannot change.
// Timed out, what came is all there is.
std::optional<std::size_t> KeyParser::decodePasted(std::string_view bytes, bool timedOut) {
    // The marker's 6 bytes are used up with the text, and the bytes behind it are decoded as keys
    // again in the same decodePending() loop.
    if (const std::size_t end = bytes.find(kPasteEnd); end != std::string_view::npos) {
        takePasted(bytes.substr(0, end));
        endPaste();
        return end + kPasteEnd.size();
    }
    if (timedOut) {
        takePasted(bytes);
        endPaste();
        return bytes.size();
    }
    // For a b ESC [ 2, three bytes may be the start of the end marker, so two are taken now.
    const std::size_t sure = bytes.size() - unfinishedTail(bytes);
    if (sure == 0) {
        // Returning 0 instead would keep decodePending() looping on the same bytes for ever.
        return std::nullopt;
    }
    takePasted(bytes.substr(0, sure));
    return sure;
}

// Characters as typing gives them; what typing would refuse is noted, and so is what lies
// past the paste's limit.
void KeyParser::takePasted(std::string_view bytes) {
    std::string& text = paste_.text;
    while (!bytes.empty()) {
        // Each accepted character adds one byte, and paste_ grows over several calls, so the limit
        // holds for the whole paste. Text that fills it exactly is not marked refused; one more
        // byte is.
        if (text.size() >= Paste::maxText) {
            paste_.refused = true;
            return;
        }
        const auto b = static_cast<std::uint8_t>(bytes.front());
        if (b >= 0x20 && b < 0x7F) {
            text += static_cast<char>(b);
            bytes.remove_prefix(1);
            continue;
        }
        const utf8::Decoded d =
            b < 0x80 ? utf8::Decoded{utf8::Status::ok, b, 1} : utf8::decodeFirst(bytes);
        const std::optional<std::uint8_t> byte =
            d.status == utf8::Status::ok ? cp852::fromUnicode(d.codePoint) : std::nullopt;
        // The code point test keeps out control characters and DEL, the byte test the glyphs at 0
        // to 31. A pasted a, Tab, b thus gives "ab" with refused set.
        if (byte && *byte >= 0x20 && d.codePoint >= 0x80) {
            text += static_cast<char>(*byte);
        } else {
            paste_.refused = true;
        }
        // At least one byte goes in each round, or the loop could not end.
        bytes.remove_prefix(std::max<std::size_t>(d.length, 1));
    }
}

// Queues the paste even when its text is empty. paste_ is reset after the move because a
// moved-from object has no defined content, and the next paste appends to it.
void KeyParser::endPaste() {
    ready_.emplace_back(std::move(paste_));
    paste_ = Paste{};
    pasting_ = false;
}

// ESC ESC [ ... is a sequence with Alt (Alt+Down as ESC ESC [ B); ESC ESC otherwise is Esc,
// and the second ESC starts afresh.
std::optional<std::size_t> KeyParser::decodeAltSequence(std::string_view bytes, bool timedOut,
                                                        std::int64_t nowMs) {
    if (bytes.size() == 2 && !timedOut) {
        return std::nullopt;
    }
    if (bytes.size() > 2 && introducesSequence(bytes[2])) {
        // Parsing starts at the second ESC, so the parser sees a normal sequence and the lengths
        // returned below add 1 for the first.
        const esc::Parsed parsed = esc::parse(bytes.substr(1), true);
        if (parsed.status == esc::Status::overlong) {
            return 1 + dropOverlong(parsed, nowMs);
        }
        if (parsed.status == esc::Status::incomplete && !timedOut) {
            return std::nullopt;
        }
        if (parsed.status == esc::Status::complete && parsed.length > 2) {
            emit(parsed, nowMs);
            return 1 + parsed.length;
        }
    }
    // The second ESC stays unread: ESC ESC r gives Esc and Alt+R, and ESC ESC [ after the timeout
    // gives Esc and Alt+[.
    ready_.emplace_back(Key::esc);
    return 1;
}

// Leaves the parser's state for decodeOne(), which goes on dropping bytes where this call stops.
std::size_t KeyParser::dropOverlong(const esc::Parsed& parsed, std::int64_t nowMs) {
    overlong_ = parsed.overlong;
    overlongAt_ = nowMs;
    return parsed.length;
}

// A sequence with neither key nor mouse report queues nothing, yet the caller still uses up its
// bytes; that is how it is dropped.
void KeyParser::emit(const esc::Parsed& parsed, std::int64_t nowMs) {
    if (parsed.key) {
        ready_.emplace_back(*parsed.key);
    } else if (parsed.mouse) {
        onMouse(*parsed.mouse, nowMs);
    }
}

void KeyParser::onMouse(const esc::MouseReport& report, std::int64_t nowMs) {
    using Action = esc::MouseReport::Action;
    switch (report.action) {
        case Action::wheelUp:
        case Action::wheelDown: {
            const auto kind = report.action == Action::wheelUp ? MouseEvent::Kind::wheelUp
                                                               : MouseEvent::Kind::wheelDown;
            ready_.emplace_back(MouseEvent{kind, report.row, report.col, 0});
            break;
        }
        case Action::press:
            pressed_ = true;
            pressRow_ = report.row;
            pressCol_ = report.col;
            pressButton_ = report.button;
            ready_.emplace_back(
                MouseEvent{MouseEvent::Kind::press, report.row, report.col, report.button});
            break;
        case Action::release:
            onRelease(report, nowMs);
            break;
    }
}

void KeyParser::onRelease(const esc::MouseReport& report, std::int64_t nowMs) {
    // A release with button 0 does not name its button: it is taken for the one pressed last, or
    // for button 1 when none is held.
    const int button = report.button != 0 ? report.button : (pressed_ ? pressButton_ : 1);
    ready_.emplace_back(MouseEvent{MouseEvent::Kind::release, report.row, report.col, button});
    // The release of another button leaves pressed_ set, so the remembered press can still become
    // a click.
    if (!pressed_ || button != pressButton_) {
        return;
    }
    pressed_ = false;
    if (button == 1 && report.row == pressRow_ && report.col == pressCol_) {
        addClick(report.row, report.col, nowMs);
    }
}

void KeyParser::addClick(int row, int col, std::int64_t nowMs) {
    // A double click cannot be the first half of another: clicks in one cell at 0, 200, 400 and
    // 600 ms give click, doubleClick, click, doubleClick. The doubleClick takes the place of the
    // second click event.
    const bool isDouble = !lastWasDouble_ && nowMs - lastClickMs_ <= doubleClickMs &&
                          row == lastClickRow_ && col == lastClickCol_;
    const auto kind = isDouble ? MouseEvent::Kind::doubleClick : MouseEvent::Kind::click;
    ready_.emplace_back(MouseEvent{kind, row, col, 1});
    lastWasDouble_ = isDouble;
    lastClickMs_ = nowMs;
    lastClickRow_ = row;
    lastClickCol_ = col;
}

}  // namespace ui
