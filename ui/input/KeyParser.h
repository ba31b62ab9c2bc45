#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ui/input/Key.h"

namespace ui {

namespace esc {
struct Parsed;
struct MouseReport;
enum class Overlong : std::uint8_t;
}  // namespace esc

// Turns the bytes a terminal sends (xterm, tmux, the Linux console) into DOS keys and mouse
// events. Pure: it is given the bytes and the time, and never reads or sleeps.
//
// Characters come as UTF-8 and leave as code page 852 bytes; one that 852 cannot hold is a
// RefusedInput with its code point, a byte that is not UTF-8 a RefusedInput of U+FFFD. So is a
// PC glyph that 852 holds at the codes 0 to 31 (♪, ◘, ♦): keys come only as the terminal's
// control bytes and sequences.
// ESC and a character is Alt with it (ESC r and ESC R are both Alt+R). ESC ESC followed by a
// sequence is that key with Alt; otherwise the first ESC is Esc and the second starts afresh.
// After the timeout, ESC [ and ESC O alone are Alt+[ and Alt+O; any other unfinished sequence
// is dropped, as are complete sequences that mean no key here, and a sequence that runs longer
// than any key's, through its final byte, however its bytes come. Mouse presses and releases come
// as they are, followed by the clicks made of them; wheel events carry button 0.
// What the terminal marks as pasted (ESC [ 200 ~ to ESC [ 201 ~) is one Paste, never keys: an
// ESC in it is a control character like any other. A paste whose end does not come is taken as
// it stands once no byte came for pasteTimeoutMs.
class KeyParser {
public:
    // A lone Esc (or an unfinished sequence) is given up after this long.
    static constexpr std::int64_t escTimeoutMs = 25;
    static constexpr std::int64_t pasteTimeoutMs = 1000;

    // operations
    void feed(std::string_view bytes, std::int64_t nowMs);
    // The next complete event, or nothing yet. An unfinished sequence older than
    // escTimeoutMs is taken as what it has so far (a lone ESC is Esc).
    [[nodiscard]] std::optional<Event> next(std::int64_t nowMs);

    // queries
    // Whether next() has an event now, without a timeout.
    [[nodiscard]] bool hasEvent() const { return !ready_.empty(); }
    // When next() should be asked again although no byte came: the moment a pending
    // unfinished sequence or paste times out, or nothing. Bytes fed meanwhile keep a paste
    // going, however late they are fed.
    [[nodiscard]] std::optional<std::int64_t> deadline() const;

private:
    // Each decoder takes what it can from the start of the bytes it is given and returns how
    // many it used, or nothing while it must wait for more. Once timed out, nothing waits.
    std::size_t decodePending(std::int64_t nowMs, bool timedOut);
    std::optional<std::size_t> decodeOne(std::string_view bytes, bool timedOut, std::int64_t nowMs);
    std::optional<std::size_t> decodeCharacter(std::string_view bytes, bool timedOut);
    std::optional<std::size_t> decodeEscape(std::string_view bytes, bool timedOut,
                                            std::int64_t nowMs);
    std::optional<std::size_t> decodeSequence(std::string_view bytes, bool timedOut,
                                              std::int64_t nowMs);
    std::optional<std::size_t> decodeAltSequence(std::string_view bytes, bool timedOut,
                                                 std::int64_t nowMs);
    std::optional<std::size_t> decodePasted(std::string_view bytes, bool timedOut);
    void takePasted(std::string_view bytes);
    void endPaste();
    // Starts dropping an overlong sequence; the bytes of it that are there.
    std::size_t dropOverlong(const esc::Parsed& parsed, std::int64_t nowMs);
    void emit(const esc::Parsed& parsed, std::int64_t nowMs);
    void onMouse(const esc::MouseReport& report, std::int64_t nowMs);
    void onRelease(const esc::MouseReport& report, std::int64_t nowMs);
    void addClick(int row, int col, std::int64_t nowMs);

    std::string pending_;
    std::int64_t pendingSince_ = 0;
    // Where an overlong sequence being dropped stands, and when its last byte came: bytes that
    // come escTimeoutMs later are no part of it.
    std::optional<esc::Overlong> overlong_;
    std::int64_t overlongAt_ = 0;
    std::deque<Event> ready_;
    // the paste under way, and when its last bytes came
    bool pasting_ = false;
    Paste paste_;
    std::int64_t pasteHeardMs_ = 0;
    // mouse click synthesis: a release in the cell of the press is a click; a second click in
    // the same cell within doubleClickMs is a double click.
    static constexpr std::int64_t doubleClickMs = 500;
    bool pressed_ = false;
    int pressRow_ = -1, pressCol_ = -1, pressButton_ = 0;
    std::int64_t lastClickMs_ = -1000000;
    int lastClickRow_ = -1, lastClickCol_ = -1;
    bool lastWasDouble_ = false;
};

}  // namespace ui
