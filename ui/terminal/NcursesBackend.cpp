#include "ui/terminal/NcursesBackend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cwchar>
#include <string_view>
#include <thread>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "ui/dos/DosError.h"
#include "ui/terminal/Console.h"
#include "ui/terminal/ResizeSignal.h"
#include "ui/terminal/TerminalGuard.h"
#include "ui/terminal/TerminalInput.h"
#include "ui/terminal/TerminalLayout.h"

namespace ui {

namespace {

static_assert(term::curses_color::red == COLOR_RED && term::curses_color::blue == COLOR_BLUE &&
              term::curses_color::yellow == COLOR_YELLOW &&
              term::curses_color::white == COLOR_WHITE);

// xterm mouse reporting: clicks, drags, and the SGR form that has no coordinate limit.
constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A terminfo string of the current terminal, without padding; empty when it has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return term::withoutPadding(value);
}

// The screen shows Unicode characters: the character type must be UTF-8 even when the
// user's locale is not. Only LC_CTYPE changes, so numbers keep their C form everywhere.
void useUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

// What curses is given for a cell. The terminal's own idea of a character's width (the
// locale's wcwidth) must agree with the screen's, or every later column would shift: a
// character it sees otherwise is shown as U+FFFD, a wide one as U+FFFD and a blank.
struct ShownCell {
    wchar_t text[3] = {L' ', L'\0', L'\0'};
    bool padded = false;  // a wide character shown as two narrow cells
};

ShownCell shownCell(const Cell& cell) {
    ShownCell shown;
    const wchar_t ch = static_cast<wchar_t>(cell.ch);
    const int want = cell.part == CellPart::wideLeft ? 2 : 1;
    if (wcwidth(ch) == want) {
        shown.text[0] = ch;
    } else {
        shown.text[0] = wcwidth(L'\uFFFD') == 1 ? L'\uFFFD' : L'?';
        shown.padded = want == 2;
    }
    if (cell.mark != 0 && !shown.padded && wcwidth(static_cast<wchar_t>(cell.mark)) == 0) {
        shown.text[1] = static_cast<wchar_t>(cell.mark);
    }
    return shown;
}

}  // namespace

NcursesBackend::NcursesBackend() {
    openTerminal();
    try {
        guard_ = std::make_unique<term::TerminalGuard>(fd_, saved_);
        resize_ = std::make_unique<term::ResizeSignal>();
        startCurses();
        input_ = std::make_unique<term::TerminalInput>(fd_, resize_->fd());
    } catch (...) {
        shutDown();
        if (curses_ != nullptr) {
            delscreen(curses_);
        }
        std::fclose(tty_);
        throw;
    }
}

NcursesBackend::~NcursesBackend() {
    shutDown();
    delscreen(curses_);
    std::fclose(tty_);
}

void NcursesBackend::openTerminal() {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        throw dos::DosError(dos::ErrorCode::DeviceUnavailable);
    }
    if (::tcgetattr(fd_, &saved_) != 0 || (tty_ = ::fdopen(fd_, "r+")) == nullptr) {
        ::close(fd_);
        throw dos::DosError(dos::ErrorCode::DeviceUnavailable);
    }
}

void NcursesBackend::startCurses() {
    useUtf8Characters();
    curses_ = newterm(nullptr, tty_, tty_);
    if (curses_ == nullptr) {
        throw dos::DosError(dos::ErrorCode::DeviceUnavailable);
    }
    set_term(curses_);
    raw();
    noecho();
    nonl();
    typeahead(-1);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // Every byte as typed: no XON/XOFF (Ctrl+S and Ctrl+Q are keys), no CR translation, and
    // the eighth bit kept for UTF-8.
    termios modes{};
    if (::tcgetattr(fd_, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        ::tcsetattr(fd_, TCSANOW, &modes);
        def_prog_mode();
    }
    startColors();
    alternateScreen_ = !capability("smcup").empty();
    clearBytes_ = capability("clear");
    getmaxyx(stdscr, terminalRows_, terminalCols_);
    guard_->setLeaveBytes(std::string(mouseOff) + capability("sgr0") + capability("cnorm") +
                          capability("rmcup"));
    writeAll(fd_, mouseOn);
}

void NcursesBackend::startColors() {
    if (has_colors()) {
        start_color();
    }
    const term::ColorMode mode = term::chooseColorMode(has_colors(), COLORS, COLOR_PAIRS);
    pairs_ = term::makePairTable(mode, COLOR_PAIRS);
    if (pairs_.usesPairZero) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    const int slots = pairs_.slots();
    for (int fg = 0; fg < slots; ++fg) {
        for (int bg = 0; bg < slots; ++bg) {
            const int pair = pairs_.pairFor(fg, bg);
            if (pair > 0) {
                init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
            }
        }
    }
}

void NcursesBackend::present(Screen& screen) {
    if (ended_) {
        screen.clearChanges();
        return;
    }
    const bool newSize = screen.rows() != rows_;
    if (newSize) {
        rows_ = screen.rows();
        cells_.assign(static_cast<std::size_t>(rows_ * Screen::columns), Cell{});
    }
    takeScreen(screen, newSize);
    if (!term::screenFits(terminalRows_, terminalCols_, rows_)) {
        showRequest();
    } else if (newSize || showingRequest_) {
        redraw();
    } else {
        for (int row = 0; row < rows_; ++row) {
            if (screen.rowChanged(row)) {
                paintRow(row);
            }
        }
        placeCursor();
    }
    screen.clearChanges();
}

// Copies the rows that changed (or all of them) and the cursor into the backend's own copy.
void NcursesBackend::takeScreen(const Screen& screen, bool allRows) {
    for (int row = 0; row < rows_; ++row) {
        if (!allRows && !screen.rowChanged(row)) {
            continue;
        }
        for (int col = 0; col < Screen::columns; ++col) {
            cells_[static_cast<std::size_t>(row * Screen::columns + col)] = screen.at(row, col);
        }
    }
    cursorRow_ = screen.cursorRow();
    cursorCol_ = screen.cursorCol();
    cursorVisible_ = screen.cursorVisible();
    cursorShape_ = screen.cursorShape();
}

void NcursesBackend::paintRow(int row) {
    // A wide character is one entry that curses spreads over two columns: its right half has
    // no entry of its own.
    cchar_t line[Screen::columns];
    int entries = 0;
    for (int col = 0; col < Screen::columns; ++col) {
        const Cell& cell = cells_[static_cast<std::size_t>(row * Screen::columns + col)];
        if (cell.part == CellPart::wideRight) {
            continue;
        }
        const term::CellStyle style = term::cellStyle(cell.fg, cell.bg, pairs_.mode);
        const attr_t attrs = (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : 0);
        const short pair = static_cast<short>(pairs_.pairFor(style.fg, style.bg));
        const ShownCell shown = shownCell(cell);
        setcchar(&line[entries++], shown.text, attrs, pair, nullptr);
        if (shown.padded) {
            const wchar_t blank[2] = {L' ', L'\0'};
            setcchar(&line[entries++], blank, attrs, pair, nullptr);
        }
    }
    mvwadd_wchnstr(stdscr, row, 0, line, entries);
}

void NcursesBackend::paintAll() {
    werase(stdscr);
    for (int row = 0; row < rows_; ++row) {
        paintRow(row);
    }
    showingRequest_ = false;
}

void NcursesBackend::showRequest() {
    werase(stdscr);
    const std::string request = term::enlargeRequest(rows_);
    mvwaddnstr(stdscr, 0, 0, request.c_str(), terminalCols_);
    setCursorLook(static_cast<int>(term::CursorLook::hidden));
    wnoutrefresh(stdscr);
    doupdate();
    showingRequest_ = true;
}

void NcursesBackend::placeCursor() {
    const term::CursorLook look = term::cursorLook(cursorVisible_, cursorShape_);
    const term::CellPosition at = term::cursorCell(cursorRow_, cursorCol_, rows_);
    wmove(stdscr, at.row, at.col);
    wnoutrefresh(stdscr);
    doupdate();
    setCursorLook(static_cast<int>(look));
}

void NcursesBackend::setCursorLook(int look) {
    if (look == cursorLook_) {
        return;
    }
    // A terminal without a very visible cursor shows its normal one.
    if (curs_set(look) == ERR && look == static_cast<int>(term::CursorLook::veryVisible)) {
        curs_set(static_cast<int>(term::CursorLook::normal));
    }
    cursorLook_ = look;
}

// Shows the DOS screen from the backend's copy, or the request when it does not fit.
void NcursesBackend::redraw() {
    if (!term::screenFits(terminalRows_, terminalCols_, rows_)) {
        showRequest();
        return;
    }
    paintAll();
    placeCursor();
}

std::optional<Event> NcursesBackend::waitEvent(std::int64_t timeoutMs) {
    if (ended_) {
        return std::nullopt;
    }
    term::TerminalInput::Result result = input_->wait(timeoutMs);
    switch (result.wake) {
        case term::TerminalInput::Wake::event:
            return result.event;
        case term::TerminalInput::Wake::resized:
            return onResize();
        case term::TerminalInput::Wake::timeout:
            return std::nullopt;
        case term::TerminalInput::Wake::closed:
            break;
    }
    // The terminal hung up and nobody will type again: the program ends.
    throw ProgramExit{1};
}

ResizeEvent NcursesBackend::onResize() {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    getmaxyx(stdscr, terminalRows_, terminalCols_);
    // The terminal may have reflowed what it showed: draw every cell anew.
    clearok(curscr, TRUE);
    redraw();
    return ResizeEvent{terminalRows_, terminalCols_};
}

void NcursesBackend::bell() {
    if (!ended_) {
        beep();
    }
}

void NcursesBackend::errorBeep() {
    bell();
    std::this_thread::sleep_for(std::chrono::milliseconds(ticksToMs(2)));
}

std::int64_t NcursesBackend::nowMs() {
    return term::steadyNowMs();
}

std::tm NcursesBackend::localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void NcursesBackend::finish(const Screen& last) {
    if (ended_) {
        return;
    }
    shutDown();
    // Without an alternate screen the last picture is still there: start from a clear one,
    // as the alternate screen's end would leave it.
    if (!alternateScreen_) {
        writeAll(fd_, clearBytes_);
    }
    writeAll(fd_, term::closingText(last));
}

// Leaves full-screen mode and gives the user's terminal modes back.
void NcursesBackend::shutDown() {
    if (ended_) {
        return;
    }
    ended_ = true;
    writeAll(fd_, mouseOff);
    if (curses_ != nullptr) {
        curs_set(static_cast<int>(term::CursorLook::normal));
        endwin();
    }
    ::tcsetattr(fd_, TCSANOW, &saved_);
    if (guard_) {
        guard_->disarm();
    }
}

}  // namespace ui
