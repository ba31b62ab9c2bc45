/*
 * Plays a scripted terminal from one queue and keeps a copy of what was last presented. The
 * builder methods append items to the queue, and waitEvent takes them from the front, so keys,
 * passing time and checks happen in the order they were written. Time here is a counter that moves
 * only when waitEvent meets an advance, and the wall clock is worked out from it. present copies
 * changed cells into the backend's own grid, which the text, byte and colour readers then use
 * without touching the Screen.
 */
#include "ui/console/HeadlessBackend.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "codepage/CodePage852.h"
#include "ui/input/KeyParser.h"

namespace ui {

// A fixed starting clock makes screens that show the time come out alike on each run. tm counts
// months from 0 and years from 1900, and the -1 leaves daylight saving for mktime to settle.
HeadlessBackend::HeadlessBackend() : cells_(static_cast<std::size_t>(rows_ * Screen::columns)) {
    std::tm start{};
    start.tm_year = 97;
    start.tm_mon = 2;
    start.tm_mday = 7;
    start.tm_hour = 14;
    start.tm_min = 5;
    start.tm_sec = 9;
    start.tm_isdst = -1;
    setLocalTime(start);
}

HeadlessBackend& HeadlessBackend::key(Key k) {
    return event(k);
}

// The wrapper type is what sets this key apart from one queued by key(), which discardTypeahead
// leaves alone.
HeadlessBackend& HeadlessBackend::typeAhead(Key k) {
    script_.emplace_back(TypedAhead{k});
    return *this;
}

// Stops at the first item of another kind, so keys typed ahead behind an advance or a check stay
// in the script.
void HeadlessBackend::discardTypeahead() {
    while (!script_.empty() && std::holds_alternative<TypedAhead>(script_.front())) {
        script_.pop_front();
    }
}

bool HeadlessBackend::inputWaiting() {
    return !script_.empty() && std::holds_alternative<TypedAhead>(script_.front());
}

HeadlessBackend& HeadlessBackend::keys(std::initializer_list<Key> ks) {
    for (Key k : ks) {
        event(k);
    }
    return *this;
}

HeadlessBackend& HeadlessBackend::type(std::string_view text) {
    for (char ch : text) {
        event(Key::character(static_cast<std::uint8_t>(ch)));
    }
    return *this;
}

HeadlessBackend& HeadlessBackend::sends(std::string_view bytes) {
    KeyParser parser;
    parser.feed(bytes, 0);
    // Asking at the longer of the two timeouts, with the bytes fed at time 0, makes the parser
    // give up waiting for the rest of a lone Esc or an open paste.
    const std::int64_t later = std::max(KeyParser::escTimeoutMs, KeyParser::pasteTimeoutMs);
    while (std::optional<Event> ev = parser.next(later)) {
        event(std::move(*ev));
    }
    return *this;
}

HeadlessBackend& HeadlessBackend::mouse(MouseEvent ev) {
    return event(ev);
}

HeadlessBackend& HeadlessBackend::click(int row, int col) {
    using K = MouseEvent::Kind;
    mouse({K::press, row, col, 1});
    mouse({K::release, row, col, 1});
    return mouse({K::click, row, col, 1});
}

// Six events in all: the second press and release end in doubleClick, with no second click
// between.
HeadlessBackend& HeadlessBackend::doubleClick(int row, int col) {
    using K = MouseEvent::Kind;
    click(row, col);
    mouse({K::press, row, col, 1});
    mouse({K::release, row, col, 1});
    return mouse({K::doubleClick, row, col, 1});
}

HeadlessBackend& HeadlessBackend::event(Event ev) {
    script_.emplace_back(ev);
    return *this;
}

HeadlessBackend& HeadlessBackend::advance(std::int64_t ms) {
    script_.emplace_back(Advance{ms});
    return *this;
}

HeadlessBackend& HeadlessBackend::then(Check check) {
    script_.emplace_back(std::move(check));
    return *this;
}

void HeadlessBackend::setLocalTime(const std::tm& when) {
    // mktime normalises the structure it is given, so it works on a copy.
    std::tm copy = when;
    wallBase_ = std::mktime(&copy);
    wallBaseMs_ = nowMs_;
}

std::tm HeadlessBackend::localTime() {
    // Whole seconds only: 1500 ms after the clock was set, it reads one second later.
    std::time_t now = wallBase_ + static_cast<std::time_t>((nowMs_ - wallBaseMs_) / 1000);
    std::tm out{};
    localtime_r(&now, &out);
    return out;
}

void HeadlessBackend::present(Screen& screen) {
    ++presents_;
    if (screen.rows() != rows_) {
        rows_ = screen.rows();
        // A new height drops the old picture, so cells are then compared with blank ones.
        cells_.assign(static_cast<std::size_t>(rows_ * Screen::columns), Cell{});
    }
    for (int r = 0; r < rows_; ++r) {
        if (!screen.rowChanged(r)) {
            continue;
        }
        for (int c = 0; c < Screen::columns; ++c) {
            Cell& shown = cells_[r * Screen::columns + c];
            if (!(shown == screen.at(r, c))) {
                // Counted only when the cell differs, so redrawing the same content in a changed
                // row adds nothing to cellsPushed_.
                shown = screen.at(r, c);
                ++cellsPushed_;
            }
        }
    }
    cursorRow_ = screen.cursorRow();
    cursorCol_ = std::min(screen.cursorCol(), Screen::columns);
    cursorVisible_ = screen.cursorVisible();
    cursorShape_ = screen.cursorShape();
    // Must come after the loop, which relies on the change marks to choose its rows.
    screen.clearChanges();
}

std::optional<Event> HeadlessBackend::waitEvent(std::int64_t timeoutMs) {
    while (!script_.empty()) {
        // The item leaves the queue before it is acted on, so a check that throws is not run again
        // by the next wait.
        Item item = std::move(script_.front());
        script_.pop_front();
        if (auto* ev = std::get_if<Event>(&item)) {
            return *ev;
        }
        if (auto* ahead = std::get_if<TypedAhead>(&item)) {
            return ahead->key;
        }
        if (auto* check = std::get_if<Check>(&item)) {
            (*check)();
            continue;
        }
        auto& adv = std::get<Advance>(item);
        // An advance longer than the wait is split: 250 ms against a timeout of 100 moves the
        // clock by 100, puts 150 back and reports a timeout. A poll with timeout 0 thus leaves the
        // clock and a positive advance as they were.
        if (timeoutMs >= 0 && adv.ms > timeoutMs) {
            nowMs_ += timeoutMs;
            script_.emplace_front(Advance{adv.ms - timeoutMs});
            return std::nullopt;
        }
        nowMs_ += adv.ms;
        // A wait with a limit ends here even if the advance was shorter than that limit; one
        // without a limit (negative) goes on to the next item.
        if (timeoutMs >= 0) {
            return std::nullopt;
        }
    }
    // A poll finds nothing; a real wait would never end.
    if (timeoutMs == 0) {
        return std::nullopt;
    }
    throw ScriptExhausted();
}

std::string HeadlessBackend::bytes(int row) const {
    std::string out(Screen::columns, '?');
    for (int c = 0; c < Screen::columns; ++c) {
        const Cell& shown = cell(row, c);
        if (shown.part == CellPart::whole && shown.mark == 0) {
            if (std::optional<std::uint8_t> byte = cp852::fromUnicode(shown.ch)) {
                out[c] = static_cast<char>(*byte);
            }
        }
    }
    return out;
}

std::string HeadlessBackend::text(int row, int col, int width) const {
    std::string out;
    // Clipped to the row at both ends: col -2 with width 5 reads columns 0 to 2.
    for (int c = std::max(0, col); c < std::min(Screen::columns, col + width); ++c) {
        appendCellText(out, cell(row, c));
    }
    return out;
}

namespace {
char hexDigit(int v) {
    return "0123456789ABCDEF"[v & 15];
}
}  // namespace

std::string HeadlessBackend::fg(int row) const {
    std::string out(Screen::columns, ' ');
    for (int c = 0; c < Screen::columns; ++c) {
        out[c] = hexDigit(cell(row, c).fg);
    }
    return out;
}

std::string HeadlessBackend::bg(int row) const {
    std::string out(Screen::columns, ' ');
    for (int c = 0; c < Screen::columns; ++c) {
        out[c] = hexDigit(cell(row, c).bg);
    }
    return out;
}

std::string HeadlessBackend::dump() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        // One-digit row numbers are padded so that the bars line up.
        out += (r < 10 ? " " : "") + std::to_string(r) + "|" + text(r) + "|\n";
    }
    return out;
}

}  // namespace ui
