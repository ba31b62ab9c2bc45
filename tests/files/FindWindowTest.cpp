#include "files/FindWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "tests/operations/OperationTest.h"
#include "tests/support/ScreenReading.h"

namespace files {
namespace {

using catalog::testing::Record;
using ui::Key;

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// GAMES as the operations' tests file it (HANOI.PAS, GUESS.C: "int main(void) { return 0; }"),
// and TEXT with WORDCNT.C, whose second line is "int main(void)".
class FindWindowTest : public catalog::testing::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        writeFile("TEXT.DAT", Record("Word count", "M. Novak", "WORDCNT.C"));
        writeFile("TEXT.IDX", " 1 \r\n");
        writeOnDrive("SEED\\WORDCNT.C", "/* count */\r\nint main(void)\r\n{\r\n}\r\n");
        ASSERT_TRUE(catalog::RunAdd(*fs, helpers(), "TEXT", "C:\\SEED\\WORDCNT.C").ok());
    }

    // The program started, F3 pressed in the main window, then the keys.
    void ask(const std::vector<Key>& keys) {
        start();
        term.key(Key::f3);
        for (const Key k : keys) {
            term.key(k);
        }
        run();
    }
    [[nodiscard]] static std::vector<Key> typed(std::string_view text) {
        std::vector<Key> keys;
        for (const char c : text) {
            keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
        }
        return keys;
    }
    [[nodiscard]] FindWindow& find() const { return morak->frmHledat; }
};

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The question over the desktop, the main window hidden: the field in 0 on 3 with the caret,
// the check box, OK and Cancel on their shadows, the window's own shadow.
TEST_F(FindWindowTest, TheQuestionAsF3OpensIt) {
    ask({});
    EXPECT_FALSE(morak->frmSkupiny.visible());
    ASSERT_TRUE(find().visible());
    EXPECT_EQ(find().activeControl(), &find().txtWhat);
    const std::string inside(62, ' ');
    const std::string shadow = "░░";
    ui::testing::Grids expected;
    expected.text = {
        "┌" + repeat("─", 28) + " Find " + repeat("─", 28) + "┐" + shadow,
        "│" + inside + "│" + shadow,
        "│  Find what:" + std::string(50, ' ') + "│" + shadow,
        "│" + inside + "│" + shadow,
        "│              [ ] Search file contents" + std::string(24, ' ') + "│" + shadow,
        "│" + inside + "│" + shadow,
        "│                     OK    ▄       Cancel  ▄" + std::string(18, ' ') + "│" + shadow,
        "│                   ▀▀▀▀▀▀▀▀▀       ▀▀▀▀▀▀▀▀▀" + std::string(18, ' ') + "│" + shadow,
        "│" + inside + "│" + shadow,
        "└" + repeat("─", 62) + "┘" + shadow,
        repeat("░", 66),
    };
    const std::string plain = "1" + std::string(62, '0') + "188";
    const std::string grey = std::string(64, '7') + "00";
    expected.fg = {
        std::string(29, '1') + "FFFFFF" + std::string(29, '1') + "77",
        plain,
        "1" + std::string(7, '0') + "4" + std::string(6, '0') + "3" + std::string(47, '0') + "188",
        plain,
        "1" + std::string(30, '0') + "4" + std::string(31, '0') + "188",
        plain,
        plain,
        plain,
        plain,
        std::string(64, '1') + "88",
        "77" + std::string(64, '8')};
    expected.bg = {std::string(29, '7') + "111111" + std::string(29, '7') + "11",
                   grey,
                   std::string(15, '7') + "0" + std::string(39, '3') + std::string(9, '7') + "00",
                   grey,
                   grey,
                   grey,
                   std::string(19, '7') + std::string(9, '6') + std::string(7, '7') +
                       std::string(9, '6') + std::string(20, '7') + "00",
                   grey,
                   grey,
                   grey,
                   "11" + std::string(64, '0')};
    EXPECT_EQ(ui::testing::gridsAt(term, 7, 8, 11, 66), expected);
}

struct QuestionCase {
    std::string name;
    std::vector<Key> keys;  // after F3
    bool hits;              // the hits are shown, else the question or the main window
    bool mainWindow;        // the main window is back
    std::string status;     // of the hits
    int bells;
};

TEST_F(FindWindowTest, KeysOfTheQuestion) {
    const std::vector<QuestionCase> cases = {
        {"Esc goes back", {Key::esc}, false, true, "", 0},
        {"Esc from the check box", {Key::tab, Key::esc}, false, true, "", 0},
        {"Cancel", {Key::tab, Key::tab, Key::tab, Key::enter}, false, true, "", 0},
        {"nothing to find", {Key::enter, Key::enter}, false, false, "", 1},
        {"blanks only", typed("  ") + std::vector{Key::enter, Key::enter}, false, false, "", 1},
        {"Enter in the field searches", typed("guess") + std::vector{Key::enter}, true, false,
         "1 hit in 1 group.", 0},
        {"OK searches", typed("GUESS") + std::vector{Key::tab, Key::tab, Key::enter}, true, false,
         "1 hit in 1 group.", 0},
        {"every field of the header", typed("novak") + std::vector{Key::enter}, true, false,
         "2 hits in 2 groups.", 0},
        {"No match", typed("quokka") + std::vector{Key::enter}, true, false, "No match.", 0},
        {"headers only without the box", typed("main") + std::vector{Key::enter}, true, false,
         "No match.", 0},
        {"Alt+C ticks the box, Enter searches the files too",
         typed("main") + std::vector{Key::alt('C'), Key::enter}, true, false, "2 hits in 2 groups.",
         0},
    };
    for (const QuestionCase& c : cases) {
        const int bellsBefore = term.bells();
        ask(c.keys);
        EXPECT_EQ(morak->frmSkupiny.visible(), c.mainWindow) << c.name;
        EXPECT_EQ(find().visible(), !c.mainWindow) << c.name;
        EXPECT_EQ(find().lstHits.visible(), c.hits) << c.name;
        EXPECT_EQ(find().txtWhat.visible(), !c.hits) << c.name;
        if (c.hits) {
            EXPECT_EQ(find().lblStatus.caption(), c.status) << c.name;
        }
        EXPECT_EQ(term.bells() - bellsBefore, c.bells) << c.name;
    }
}

// A pasted text is text: a line end in it is no Enter, and no search starts until Enter is
// typed. A paste far longer than the field leaves its first 80 characters, with one beep.
TEST_F(FindWindowTest, APastedLineEndStartsNoSearch) {
    start();
    term.key(Key::f3).sends("\x1b[200~guess\r\n\x1b[201~");
    run();
    EXPECT_EQ(find().txtWhat.Text(), "guess");
    EXPECT_TRUE(find().txtWhat.visible());
    EXPECT_FALSE(find().lstHits.visible());
    EXPECT_EQ(term.bells(), 1);
    EXPECT_EQ(term.text(9, 23, 40), "guess" + std::string(35, ' ')) << term.dump();
    term.key(Key::enter);
    run();
    ASSERT_TRUE(find().lstHits.visible());
    EXPECT_EQ(find().lblStatus.caption(), "1 hit in 1 group.");

    term.key(Key::esc).key(Key::f3).keys({Key::end});
    for (int i = 0; i < 5; ++i) {
        term.key(Key::backspace);
    }
    term.sends("\x1b[200~" + std::string(100'000, 'x') + "\n\x1b[201~");
    run();
    EXPECT_EQ(find().txtWhat.Text(), std::string(80, 'x'));
    EXPECT_FALSE(find().lstHits.visible());
    EXPECT_EQ(term.bells(), 2);
}

// Enter on an empty text says what to type, and the question stays with the focus in the field.
TEST_F(FindWindowTest, AnEmptyTextSaysWhatToType) {
    std::string shown;
    start();
    term.key(Key::f3).key(Key::enter);
    term.then([&] { shown = term.dump(); });
    term.key(Key::enter);
    run();
    EXPECT_NE(shown.find("Type a word, or a part of one, to find."), std::string::npos) << shown;
    EXPECT_NE(shown.find("MORAK"), std::string::npos) << shown;
    EXPECT_TRUE(find().txtWhat.visible());
    EXPECT_EQ(find().activeControl(), &find().txtWhat) << find().activeControl()->name();
}

// The text of the last search is there again, selected: typing replaces it, End keeps it.
TEST_F(FindWindowTest, TheLastTextComesBackSelected) {
    ask(typed("newbie") + std::vector{Key::enter});
    term.keys({Key::esc, Key::f3});
    run();
    ASSERT_TRUE(find().txtWhat.visible());
    EXPECT_EQ(find().txtWhat.Text(), "newbie");
    EXPECT_EQ(find().txtWhat.SelLength(), 6u);
    // The field at row 9, column 23: the text white on black, the caret after it.
    EXPECT_EQ(text(9, 23, 8), "newbie  ");
    EXPECT_EQ(fg(9, 23, 8), "FFFFFF30");
    EXPECT_EQ(bg(9, 23, 8), "00000003");
    term.type("gue").key(Key::enter);
    run();
    EXPECT_EQ(find().txtWhat.Text(), "gue");
    EXPECT_EQ(find().lblStatus.caption(), "1 hit in 1 group.");
    term.keys({Key::esc, Key::f3, Key::end}).type("ss").key(Key::enter);
    run();
    EXPECT_EQ(find().txtWhat.Text(), "guess");
    EXPECT_EQ(find().lblStatus.caption(), "1 hit in 1 group.");
}

// The hits over the whole screen, the first selected and its line below the list; Enter opens
// the group of a hit at its entry, Esc there comes back to the hits, Esc in them to the groups.
TEST_F(FindWindowTest, FromTheHitsToAnotherGroupsEntryAndBack) {
    ask(typed("main") + std::vector{Key::tab, Key::space, Key::enter});
    ASSERT_TRUE(find().lstHits.visible());
    std::vector<std::string> text = {
        "┌" + repeat("─", 36) + " Find " + repeat("─", 36) + "┐",
        "│Group             Description                     Filename      Text          │",
        "│GAMES             Guess the number                GUESS.C       int main(void)│",
        "│TEXT              Word count                      WORDCNT.C     int main(void)│",
    };
    for (int row = 4; row <= 20; ++row) {
        text.push_back("│" + std::string(78, ' ') + "│");
    }
    text.push_back("│Line 1: int main(void) { return 0; }" + std::string(42, ' ') + "│");
    text.push_back("│2 hits in 2 groups." + std::string(59, ' ') + "│");
    text.push_back(
        "│<Enter> or <DblClick>: the entry in its group     <Esc>: back to the groups   │");
    text.push_back("└" + repeat("─", 78) + "┘");
    ui::testing::Grids expected;
    expected.text = text;
    const auto row = [&](char edge, char inside, int count = 1) {
        for (int i = 0; i < count; ++i) {
            expected.fg.push_back(edge + std::string(78, inside) + edge);
        }
    };
    // Foreground: the border and the title bar, the header, the selected hit, the other lines,
    // the hit's line, the status, the keys.
    expected.fg.push_back(std::string(37, '1') + "FFFFFF" + std::string(37, '1'));
    row('1', '0');
    row('1', '3');
    row('1', '0', 18);
    row('1', '1');
    row('1', '0');
    row('1', '1', 2);
    expected.bg.push_back(std::string(37, '7') + "111111" + std::string(37, '7'));
    expected.bg.push_back("7" + std::string(78, '5') + "7");
    expected.bg.push_back("7" + std::string(78, '0') + "7");
    for (int r = 3; r <= 20; ++r) {
        expected.bg.push_back("7" + std::string(78, '3') + "7");
    }
    for (int r = 21; r <= 24; ++r) {
        expected.bg.push_back(std::string(80, '7'));
    }
    EXPECT_EQ(ui::testing::wholeScreen(term), expected);

    term.keys({Key::down, Key::enter});
    run();
    EXPECT_EQ(morak->frmSkupiny.List1.Text(), "TEXT");
    ASSERT_TRUE(morak->frmSoubory.visible());
    EXPECT_FALSE(find().visible());
    EXPECT_EQ(morak->frmSoubory.List1.Text(),
              catalog::EntryLine(catalog::CatalogueRecord::fromBytes(
                  Record("Word count", "M. Novak", "WORDCNT.C"))));

    term.key(Key::esc);
    run();
    EXPECT_FALSE(morak->frmSoubory.loaded());
    ASSERT_TRUE(find().visible());
    EXPECT_EQ(find().lstHits.ListIndex(), 1);
    EXPECT_EQ(ui::testing::textAt(term, 21, 1, 22), "Line 2: int main(void)");

    term.key(Key::esc);
    run();
    EXPECT_FALSE(find().visible());
    ASSERT_TRUE(morak->frmSkupiny.visible());
    EXPECT_EQ(morak->frmSkupiny.List1.Text(), "TEXT");
    // The group opens afresh from the main window, its Back leads there again.
    term.keys({Key::enter, Key::esc});
    run();
    EXPECT_TRUE(morak->frmSkupiny.visible());
}

// F3 in the files window, and Esc back to it as it was; a hit opened from there leads back
// to the hits, and Esc in the hits to the main window, the files window closed. (Keys typed
// while a search runs are passed over: each key here waits for the one before to be done.)
TEST_F(FindWindowTest, F3InTheFilesWindow) {
    openGroup("GAMES", 1);
    term.key(Key::f3);
    run();
    EXPECT_FALSE(morak->frmSoubory.visible());
    ASSERT_TRUE(find().visible());
    term.key(Key::esc);
    run();
    ASSERT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 1);
    EXPECT_FALSE(find().visible());

    term.key(Key::f3);
    for (const Key k : typed("hanoi")) {
        term.key(k);
    }
    term.key(Key::enter);
    run();
    term.key(Key::enter);
    run();
    ASSERT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 0);
    term.keys({Key::esc, Key::esc});
    run();
    EXPECT_FALSE(morak->frmSoubory.loaded());
    EXPECT_TRUE(morak->frmSkupiny.visible());
}

// A terminal where a content search takes long: each look for keys while the program is busy
// lets 50 ms pass, and after 800 ms of them the user presses Esc. What the status line said
// then is kept.
class SlowTerminal : public ui::HeadlessBackend {
public:
    std::optional<ui::Event> waitEvent(std::int64_t timeoutMs) override {
        if (timeoutMs != 0 || !scriptDone() || escPressed_) {
            return HeadlessBackend::waitEvent(timeoutMs);
        }
        busyMs_ += 50;
        if (busyMs_ < 800) {
            return std::nullopt;
        }
        escPressed_ = true;
        statusAtEsc = ui::testing::textAt(*this, 22, 1, 78);
        return ui::Key::esc;
    }
    std::int64_t nowMs() override { return HeadlessBackend::nowMs() + busyMs_; }

    std::string statusAtEsc;

private:
    std::int64_t busyMs_ = 0;
    bool escPressed_ = false;
};

// Every group holds a file with the word; the search is stopped early and keeps what it found.
TEST_F(FindWindowTest, EscStopsASlowContentSearchKeepingItsHits) {
    writeOnDrive("SEED\\QUOKKA.C", "/* a quokka */\r\n");
    for (const catalog::Group& group : catalog::kGroups) {
        const std::string base(group.baseName);
        writeFile(base + ".DAT", Record("Marsupial", "M. Novak", "QUOKKA.C"));
        writeFile(base + ".IDX", " 1 \r\n");
        ASSERT_TRUE(catalog::RunAdd(*fs, helpers(), base, "C:\\SEED\\QUOKKA.C").ok()) << base;
    }
    SlowTerminal slow;
    app = std::make_unique<ui::Application>(slow);
    morak = std::make_unique<shell::Morak>(*app, *fs, helpers());
    morak->frmSkupiny.load();
    morak->frmSkupiny.show();
    slow.key(Key::f3);
    slow.type("quokka");
    slow.keys({Key::alt('C'), Key::enter});
    while (!slow.scriptDone()) {
        app->step(-1);
    }
    app->doEvents();

    EXPECT_TRUE(slow.statusAtEsc.starts_with("Searching: ")) << slow.statusAtEsc;
    EXPECT_NE(slow.statusAtEsc.find(" of 30 groups done. Esc stops."), std::string::npos)
        << slow.statusAtEsc;
    const int hits = find().lstHits.ListCount();
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 30);
    const std::string kept =
        std::to_string(hits) +
        (hits == 1 ? " hit in 1 group." : " hits in " + std::to_string(hits) + " groups.");
    EXPECT_EQ(find().lblStatus.caption(),
              "Stopped after " + std::to_string(hits) + " of 30 groups: " + kept);
    EXPECT_TRUE(find().lstHits.visible());
    EXPECT_EQ(find().lstHits.ListIndex(), 0);
}

}  // namespace
}  // namespace files
