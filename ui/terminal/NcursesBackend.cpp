#include "ui/terminal/NcursesBackend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string_view>
#include <thread>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "codepage/Utf8.h"
#include "ui/console/Console.h"
#include "ui/terminal/FrameOutput.h"
#include "ui/terminal/LocaleGlyphs.h"
#include "ui/terminal/ResizeSignal.h"
#include "ui/terminal/Suspend.h"
#include "ui/terminal/TerminalCheck.h"
#include "ui/terminal/TerminalGuard.h"
#include "ui/terminal/TerminalInput.h"
#include "ui/terminal/TerminalLayout.h"

namespace ui {

namespace {

static_assert(term::curses_color::red == COLOR_RED && term::curses_color::blue == COLOR_BLUE &&
              term::curses_color::yellow == COLOR_YELLOW &&
              term::curses_color::white == COLOR_WHITE);

// xterm mouse reporting (clicks, drags, and the SGR form that has no coordinate limit) and
// bracketed paste, so that pasted text is never taken for keys. Terminals that know neither
// pass over them.
constexpr std::string_view inputModesOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view inputModesOff = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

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

// The user's character type says what the terminal shows: UTF-8, or else the characters of the
// locale's own set (Latin-2, say), the terminal's line-drawing set and ASCII. A locale that names
// UTF-8 but is not installed still means a UTF-8 terminal. Only LC_CTYPE changes, so numbers keep
// their C form everywhere.
bool useTerminalCharacters() {
    std::optional<std::string_view> codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        codeset = nl_langinfo(CODESET);
    }
    std::string_view named;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            named = value;
            break;
        }
    }
    if (!term::writesUtf8(codeset, named)) {
        return false;
    }
    if (!codeset) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    return true;
}

// Whether the locale's own character set (Latin-2, say) holds a character, one column wide.
bool localeHolds(char32_t ch) {
    if (ch < 0x80) {
        return ch >= 0x20 && ch < 0x7F;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state) != static_cast<std::size_t>(-1) &&
           wcwidth(static_cast<wchar_t>(ch)) == 1;
}

// UTF-8 text in the locale's characters where its set holds them, else ASCII look-alikes: what
// is written outside the screen.
std::string localeText(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const utf8::Decoded d = utf8::decodeFirst(utf8);
        const std::size_t length = std::max<std::size_t>(d.length, 1);
        if (d.status == utf8::Status::ok && localeHolds(d.codePoint)) {
            char bytes[MB_LEN_MAX];
            std::mbstate_t state{};
            out.append(bytes, std::wcrtomb(bytes, static_cast<wchar_t>(d.codePoint), &state));
        } else {
            out += term::asciiText(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

// One cell of a terminal whose locale is not UTF-8: the character where the locale's set holds
// it; else the symbol of the terminal's alternate character set where the terminal has it (a
// missing double line as a single one), else the ASCII look-alike.
void setLocaleCell(cchar_t& cell, char32_t ch, attr_t attrs, short pair, std::string_view acsc) {
    if (localeHolds(ch)) {
        const wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
        setcchar(&cell, text, attrs, pair, nullptr);
        return;
    }
    const term::AsciiGlyph glyph = term::asciiGlyph(ch);
    char letter = term::acsLetter(glyph.acs);
    if (!term::acscHas(acsc, letter)) {
        letter = term::acsLetter(term::singleLineOf(glyph.acs));
    }
    const bool fromTheSet = term::acscHas(acsc, letter);
    const wchar_t text[2] = {static_cast<wchar_t>(fromTheSet ? letter : glyph.ascii), L'\0'};
    setcchar(&cell, text, fromTheSet ? attrs | A_ALTCHARSET : attrs, pair, nullptr);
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
    requireUsableTerminal();
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        throw TerminalUnusable("the terminal /dev/tty cannot be opened");
    }
    if (::tcgetattr(fd_, &saved_) != 0 || (tty_ = ::fdopen(fd_, "r+")) == nullptr) {
        ::close(fd_);
        throw TerminalUnusable("the terminal /dev/tty cannot be used");
    }
}

void NcursesBackend::startCurses() {
    utf8_ = useTerminalCharacters();
    frame_ = std::make_unique<term::FrameOutput>();
    curses_ = newterm(nullptr, frame_->file(), tty_);
    if (curses_ == nullptr) {
        throw TerminalUnusable(
            *term::descriptionRefusal(std::getenv("TERM"), term::Description::unknown, false));
    }
    set_term(curses_);
    nonl();
    typeahead(-1);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    setRawModes();
    startColors();
    alternateScreen_ = !capability("smcup").empty();
    acsc_ = capability("acsc");
    clearBytes_ = capability("clear");
    takeCapabilities();
    takeTerminalSize();
    leaveTail_ = capability("sgr0") + capability("cnorm") + capability("rmcup");
    updateLeaveBytes();
    writeAll(fd_, inputModesOn);
}

// Curses writes into memory, so the terminal's modes and size are the program's to set and
// read: every byte as typed, no echo, no signals from keys (Ctrl+C, Ctrl+Z and Ctrl+\ are keys),
// no XON/XOFF (Ctrl+S and Ctrl+Q are keys too), no CR translation, and the eighth bit kept
// for UTF-8. Output is processed as the user had it.
void NcursesBackend::setRawModes() {
    termios modes = saved_;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    modes.c_iflag &=
        ~static_cast<tcflag_t>(ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | BRKINT | PARMRK);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::tcsetattr(fd_, TCSANOW, &modes);
}

void NcursesBackend::takeCapabilities() {
    const std::string tsl = capability("tsl"), fsl = capability("fsl"), ts = capability("TS");
    const char* termName = std::getenv("TERM");
    titleSequence_ = term::titleSequence({tsl, fsl, ts, tigetflag("hs") > 0, tigetflag("XT") > 0,
                                          termName == nullptr ? "" : termName});
    shapeTemplate_ = capability("Ss");
    if (!shapeTemplate_.empty()) {
        const char* own =
            tiparm(shapeTemplate_.c_str(), static_cast<int>(term::CursorStyle::terminalsOwn));
        ownShape_ = own == nullptr ? std::string() : term::withoutPadding(own);
    }
}

// What the guard writes when a signal ends the program, as the ordinary way out does.
void NcursesBackend::updateLeaveBytes() {
    std::string bytes(inputModesOff);
    if (cursorStyle_ >= 0) {
        bytes += ownShape_;
    }
    if (titlePushed_) {
        bytes += term::popTitle;
    }
    guard_->setLeaveBytes(bytes + leaveTail_);
}

std::string NcursesBackend::handBack() {
    std::string bytes;
    if (cursorStyle_ >= 0) {
        bytes += ownShape_;
        cursorStyle_ = -1;
    }
    if (titlePushed_) {
        bytes += term::popTitle;
        titlePushed_ = false;
    }
    return bytes;
}

void NcursesBackend::takeTerminalSize() {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    getmaxyx(stdscr, terminalRows_, terminalCols_);
}

// What curses wrote for an update reaches the terminal, in one write.
void NcursesBackend::sendFrame() {
    frame_->sendTo(fd_);
}

void NcursesBackend::startColors() {
    if (has_colors()) {
        start_color();
    }
    const term::ColorMode mode = term::chooseColorMode(has_colors(), COLORS, COLOR_PAIRS);
    pairs_ = term::makePairTable(mode, COLOR_PAIRS);
    if (pairs_.usesPairZero) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
        // No cell is drawn in pair 0 then: its being the terminal's own colours makes the reset
        // that ends every update shorter.
        use_default_colors();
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
        if (!utf8_) {
            setLocaleCell(line[entries++], cell.ch, attrs, pair, acsc_);
            if (cell.part == CellPart::wideLeft) {
                setLocaleCell(line[entries++], U' ', attrs, pair, acsc_);
            }
            continue;
        }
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
    mvwaddnstr(stdscr, 1, 0, term::quitKeysLine.data(),
               std::min(terminalCols_, static_cast<int>(term::quitKeysLine.size())));
    setCursorLook(static_cast<int>(term::CursorLook::hidden));
    wnoutrefresh(stdscr);
    doupdate();
    sendFrame();
    showingRequest_ = true;
}

void NcursesBackend::placeCursor() {
    const term::CursorLook look = term::cursorLook(cursorVisible_, cursorShape_);
    const term::CellPosition at = term::cursorCell(cursorRow_, cursorCol_, rows_);
    wmove(stdscr, at.row, at.col);
    wnoutrefresh(stdscr);
    doupdate();
    setCursorLook(static_cast<int>(look));
    sendFrame();
    sendCursorStyle();
}

// Only a cursor that shows has a shape to give.
void NcursesBackend::sendCursorStyle() {
    if (shapeTemplate_.empty() || !cursorVisible_) {
        return;
    }
    const int style = static_cast<int>(term::cursorStyle(cursorShape_));
    if (style == cursorStyle_) {
        return;
    }
    const char* bytes = tiparm(shapeTemplate_.c_str(), style);
    if (bytes == nullptr) {
        return;
    }
    writeAll(fd_, term::withoutPadding(bytes));
    cursorStyle_ = style;
    updateLeaveBytes();
}

void NcursesBackend::setTitle(std::string_view text) {
    if (ended_ || !titleSequence_.usable()) {
        return;
    }
    const std::string clean = term::titleText(text);
    std::string title = utf8_ ? clean : localeText(clean);
    if (titlePushed_ && title == title_) {
        return;
    }
    title_ = std::move(title);
    sendTitle();
}

void NcursesBackend::sendTitle() {
    std::string bytes;
    if (!titlePushed_) {
        bytes = term::pushTitle;
        titlePushed_ = true;
        updateLeaveBytes();
    }
    writeAll(fd_, bytes + titleSequence_.start + title_ + titleSequence_.end);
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
    const std::int64_t end = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
    for (;;) {
        const std::int64_t left = end < 0 ? -1 : std::max<std::int64_t>(end - nowMs(), 0);
        term::TerminalInput::Result result = input_->wait(left);
        switch (result.wake) {
            case term::TerminalInput::Wake::event:
                // Keys and clicks meant for a screen the user cannot see would act unseen; only
                // the keys the request names act, and leave.
                if (showingRequest_) {
                    if (result.event && term::quitsWhileTooSmall(*result.event)) {
                        quitTooSmall();
                    }
                    continue;
                }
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
}

void NcursesBackend::quitTooSmall() {
    // The exit screen is the last one presented: its closing lines are kept at once, whatever
    // the unwinding puts back into the screen (the cells beneath a box) on its way out.
    try {
        if (quitWhileTooSmall_) {
            quitWhileTooSmall_();
        }
    } catch (const ProgramExit&) {
        keepClosingLines();
        throw;
    }
    keepClosingLines();
    throw ProgramExit{0};
}

void NcursesBackend::keepClosingLines() {
    Screen shown(rows_ > 0 ? rows_ : 25);
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < Screen::columns; ++col) {
            shown.set(row, col, cells_[static_cast<std::size_t>(row * Screen::columns + col)]);
        }
    }
    closingLines_ = term::closingText(shown);
}

ResizeEvent NcursesBackend::onResize() {
    takeTerminalSize();
    // The terminal may have reflowed what it showed: draw every cell anew.
    clearok(curscr, TRUE);
    redraw();
    return ResizeEvent{terminalRows_, terminalCols_};
}

void NcursesBackend::discardTypeahead() {
    if (ended_) {
        return;
    }
    // What the terminal holds unread, then what was read but not yet taken.
    ::tcflush(fd_, TCIFLUSH);
    while (input_->wait(0).wake == term::TerminalInput::Wake::event) {
    }
}

// Full-screen mode is left as at the end (the shell gets its terminal back as it was), and
// taken again on the way back, with the screen drawn anew from the copy: what the terminal
// showed meanwhile, and its size, may have changed.
bool NcursesBackend::suspend() {
    if (ended_ || !term::shellHasJobControl(fd_)) {
        return false;
    }
    const bool titled = titlePushed_;
    writeAll(fd_, std::string(inputModesOff) + handBack());
    updateLeaveBytes();
    curs_set(static_cast<int>(term::CursorLook::normal));
    endwin();
    sendFrame();
    ::tcsetattr(fd_, TCSANOW, &saved_);
    term::stopUntilContinued();
    setRawModes();
    writeAll(fd_, inputModesOn);
    if (titled) {
        sendTitle();
    }
    cursorLook_ = -1;
    (void)onResize();
    return true;
}

bool NcursesBackend::inputWaiting() {
    return !ended_ && input_->inputWaiting();
}

void NcursesBackend::bell() {
    const std::int64_t now = nowMs();
    if (!ended_ && now - bellRungMs_ >= bellMs) {
        bellRungMs_ = now;
        beep();
        sendFrame();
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

std::int64_t NcursesBackend::msToNextSecond() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A millisecond past the change, so that the second read then is the new one.
    return 1000 - now.tv_nsec / 1'000'000 + 1;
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
    const std::string closing = closingLines_ ? *closingLines_ : term::closingText(last);
    writeAll(fd_, utf8_ ? closing : localeText(closing));
}

// Leaves full-screen mode and gives the user's terminal modes back.
void NcursesBackend::shutDown() {
    if (ended_) {
        return;
    }
    ended_ = true;
    writeAll(fd_, std::string(inputModesOff) + handBack());
    if (curses_ != nullptr) {
        curs_set(static_cast<int>(term::CursorLook::normal));
        endwin();
        sendFrame();
    }
    ::tcsetattr(fd_, TCSANOW, &saved_);
    if (guard_) {
        guard_->disarm();
    }
}

}  // namespace ui
