#pragma once

#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/console/Backend.h"
#include "ui/input/Key.h"
#include "ui/screen/Screen.h"
#include "ui/terminal/TerminalStyle.h"
#include "ui/terminal/TerminalTitle.h"

struct screen;  // curses' SCREEN, kept out of this header

namespace ui {

namespace term {
class FrameOutput;
class ResizeSignal;
class TerminalGuard;
class TerminalInput;
}  // namespace term

// The real terminal: the DOS screen drawn through ncursesw at the terminal's top left, keys
// and mouse read from the terminal's bytes, the terminal bell. Keeps a copy of the cells it
// was last given, so a resize redraws without the program's help; a terminal smaller than the
// DOS screen shows only a request to enlarge it. The terminal is put back on every way out:
// finish() or the destructor, and a terminating signal or a crash.
class NcursesBackend : public Backend {
public:
    static constexpr std::int64_t bellMs = 100;

    // construction
    // Takes over the controlling terminal (/dev/tty). Throws TerminalUnusable, with the
    // reason, when the terminal cannot show the screen (requireUsableTerminal) or cannot be
    // opened.
    NcursesBackend();
    ~NcursesBackend() override;
    NcursesBackend(const NcursesBackend&) = delete;
    NcursesBackend& operator=(const NcursesBackend&) = delete;

    // operations
    // Ends full-screen mode, puts the terminal back, and writes the rows 1 to the last
    // non-blank row of `last` as plain text, so that the closing lines stay in the user's
    // terminal with the prompt below them. The backend does nothing afterwards.
    void finish(const Screen& last);
    // What Esc or q does while the terminal is too small to show the screen: end the program
    // as Esc at the main window does (the exit screen, then ProgramExit). Without one set,
    // ProgramExit{0} is thrown at once.
    void setQuitWhileTooSmall(std::function<void()> quit) { quitWhileTooSmall_ = std::move(quit); }

    // Backend
    void present(Screen& screen) override;
    // Where the terminal has a title (TerminalTitle.h): its own is pushed on its title stack
    // before the first, and popped on every way out and while the program is stopped.
    void setTitle(std::string_view text) override;
    [[nodiscard]] std::optional<Event> waitEvent(std::int64_t timeoutMs) override;
    void discardTypeahead() override;
    [[nodiscard]] bool inputWaiting() override;
    // A bell rung while the last one still sounds (within bellMs) is that bell: a run of refused
    // keys, a paste the terminal did not mark into a full field, rings once.
    void bell() override;
    void errorBeep() override;
    [[nodiscard]] bool suspend() override;
    [[nodiscard]] std::int64_t nowMs() override;
    [[nodiscard]] std::tm localTime() override;
    [[nodiscard]] std::int64_t msToNextSecond() override;

private:
    int fd_ = -1;
    std::FILE* tty_ = nullptr;
    ::screen* curses_ = nullptr;
    termios saved_{};
    std::unique_ptr<term::TerminalGuard> guard_;
    std::unique_ptr<term::ResizeSignal> resize_;
    std::unique_ptr<term::TerminalInput> input_;
    std::unique_ptr<term::FrameOutput> frame_;
    term::PairTable pairs_;
    bool alternateScreen_ = false;
    bool utf8_ = true;        // false: the locale's own characters, the line-drawing set and ASCII
    std::string acsc_;        // the symbols of that set the terminal has (terminfo's acsc)
    std::string clearBytes_;  // the terminal's clear, for a terminal without an alternate screen
    std::string leaveTail_;   // what leaves full-screen mode after the title and the cursor
    term::TitleSequence titleSequence_;
    std::string title_;  // as the terminal was given it
    bool titlePushed_ = false;
    // The cursor's shape where the terminal can shape it (terminfo Ss): the style last sent (-1
    // none, the terminal's own shape stands), and what gives the terminal its own shape back.
    std::string shapeTemplate_;
    std::string ownShape_;
    int cursorStyle_ = -1;
    bool ended_ = false;
    std::int64_t bellRungMs_ = -bellMs;
    std::function<void()> quitWhileTooSmall_;
    std::optional<std::string> closingLines_;  // kept when Esc or q left a too small terminal

    // the terminal's size and what it shows
    int terminalRows_ = 0, terminalCols_ = 0;
    bool showingRequest_ = false;
    int cursorLook_ = -1;

    // the DOS screen as last presented; no rows before the first present, which takes all
    int rows_ = 0;
    std::vector<Cell> cells_;
    int cursorRow_ = 1, cursorCol_ = 1;
    bool cursorVisible_ = false;
    CursorShape cursorShape_;

    void openTerminal();
    void startCurses();
    void startColors();
    void takeCapabilities();
    void setRawModes();
    void takeTerminalSize();
    void sendFrame();
    void takeScreen(const Screen& screen, bool allRows);
    void paintRow(int row);
    void paintAll();
    void showRequest();
    void placeCursor();
    void setCursorLook(int look);
    void sendCursorStyle();
    void sendTitle();
    // The terminal's own title and cursor shape back, where the program changed them; then
    // nothing is changed any more.
    [[nodiscard]] std::string handBack();
    void updateLeaveBytes();
    void redraw();
    ResizeEvent onResize();
    [[noreturn]] void quitTooSmall();
    void keepClosingLines();
    void shutDown();
};

}  // namespace ui
