#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/console/Backend.h"

namespace ui {

// Thrown when a program under test waits for input that its script does not hold: the test
// fails at once instead of hanging.
class ScriptExhausted : public std::logic_error {
public:
    ScriptExhausted() : std::logic_error("the scripted input ran out while the program waited") {}
};

// A terminal for tests: scripted keys, mouse actions, clock and checks; the screen as last
// presented read back as text and as colours; bells and error beeps counted, never waited for.
class HeadlessBackend : public Backend {
public:
    using Check = std::function<void()>;

    // construction
    HeadlessBackend();

    // the script, taken in order
    HeadlessBackend& key(Key k);
    // A key typed while the program was busy: read like any key, unless the program first
    // discards its typeahead.
    HeadlessBackend& typeAhead(Key k);
    HeadlessBackend& keys(std::initializer_list<Key> ks);
    HeadlessBackend& type(std::string_view text);  // characters of code page 852
    // What a terminal sends, as the key parser reads it: keys, mouse actions, a paste. What is
    // left unfinished at the end is taken as it stands.
    HeadlessBackend& sends(std::string_view bytes);
    HeadlessBackend& mouse(MouseEvent ev);
    HeadlessBackend& click(int row, int col);        // press, release, click
    HeadlessBackend& doubleClick(int row, int col);  // a click, then a double click
    HeadlessBackend& event(Event ev);
    HeadlessBackend& advance(std::int64_t ms);  // time passes while the program waits
    HeadlessBackend& then(Check check);         // runs when the program next waits for input
    // Sets the wall clock (local time) at the current monotonic moment.
    void setLocalTime(const std::tm& when);
    [[nodiscard]] bool scriptDone() const { return script_.empty(); }

    // what the terminal shows (rows from 0)
    [[nodiscard]] int rows() const { return rows_; }
    // The cells from col on as UTF-8: a wide character once, a mark after its character.
    [[nodiscard]] std::string text(int row, int col = 0, int width = Screen::columns) const;
    // A byte of code page 852 a cell; '?' for a cell that 852 cannot show (a wide character's
    // halves, a character with a mark, one outside the code page).
    [[nodiscard]] std::string bytes(int row) const;
    [[nodiscard]] std::string fg(int row) const;  // one hex digit a cell
    [[nodiscard]] std::string bg(int row) const;
    [[nodiscard]] Cell cell(int row, int col) const { return cells_[row * Screen::columns + col]; }
    [[nodiscard]] int cursorRow() const { return cursorRow_; }  // 1-based
    [[nodiscard]] int cursorCol() const { return cursorCol_; }
    [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
    [[nodiscard]] CursorShape cursorShape() const { return cursorShape_; }
    [[nodiscard]] std::string dump() const;  // every row as text, for failure messages
    [[nodiscard]] const std::string& title() const { return title_; }  // "" until one is set

    // what happened
    [[nodiscard]] int bells() const { return bells_; }
    [[nodiscard]] int errorBeeps() const { return errorBeeps_; }
    [[nodiscard]] int presents() const { return presents_; }
    [[nodiscard]] int suspends() const { return suspends_; }
    [[nodiscard]] std::int64_t cellsPushed() const { return cellsPushed_; }

    // Backend
    void present(Screen& screen) override;
    [[nodiscard]] std::optional<Event> waitEvent(std::int64_t timeoutMs) override;
    void discardTypeahead() override;
    // The next thing in the script is a key typed ahead.
    [[nodiscard]] bool inputWaiting() override;
    void setTitle(std::string_view text) override { title_ = std::string(text); }
    void bell() override { ++bells_; }
    void errorBeep() override { ++errorBeeps_; }
    // As a shell with job control: counted, and continued at once.
    [[nodiscard]] bool suspend() override {
        ++suspends_;
        return true;
    }
    [[nodiscard]] std::int64_t nowMs() override { return nowMs_; }
    [[nodiscard]] std::tm localTime() override;
    [[nodiscard]] std::int64_t msToNextSecond() override {
        return 1000 - ((nowMs_ - wallBaseMs_) % 1000 + 1000) % 1000;
    }

private:
    struct Advance {
        std::int64_t ms;
    };
    struct TypedAhead {
        Key key;
    };
    using Item = std::variant<Event, Advance, Check, TypedAhead>;
    std::deque<Item> script_;
    std::int64_t nowMs_ = 0;
    std::time_t wallBase_ = 0;
    std::int64_t wallBaseMs_ = 0;
    int rows_ = 25;
    std::vector<Cell> cells_;
    int cursorRow_ = 1, cursorCol_ = 1;
    bool cursorVisible_ = false;
    CursorShape cursorShape_;
    std::string title_;
    int bells_ = 0, errorBeeps_ = 0, presents_ = 0, suspends_ = 0;
    std::int64_t cellsPushed_ = 0;
};

}  // namespace ui
