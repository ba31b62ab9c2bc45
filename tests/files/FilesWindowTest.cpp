#include "files/FilesWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeapWatch.h"
#include "tests/support/ProgramFixture.h"
#include "ui/forms/ListBox.h"

namespace files {
namespace {

using shell::testing::ProgramTest;
using ui::Key;

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

std::string field(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

std::string record(const std::string& description, const std::string& author,
                   const std::string& name) {
    return field(description, 30) + field(author, 25) + field(name, 12) + field("1997", 10) +
           field("C", 10) + field("MORAK", 20);
}

std::string entry(const std::string& description, const std::string& author,
                  const std::string& name) {
    return field(description, 30) + "     " + field(author, 25) + "    " + field(name, 12);
}

class FilesWindowTest : public ProgramTest {
protected:
    // Opens the group at the list line with that text, as a user does with Enter.
    void open(const std::string& group) {
        start();
        const ui::ListBox& groups = morak->frmSkupiny.List1;
        for (int i = 0; i < groups.ListCount(); ++i) {
            if (groups.List(i) == group) {
                morak->frmSkupiny.List1.setListIndex(i);
            }
        }
        term.key(Key::enter);
        run();
    }
    [[nodiscard]] std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const ui::ListBox& list = morak->frmSoubory.List1;
        for (int i = 0; i < list.ListCount(); ++i) {
            out.push_back(list.List(i));
        }
        return out;
    }
};

TEST_F(FilesWindowTest, LayoutOfEveryControl) {
    writeFile("HRY.DAT", record("Towers of Hanoi", "Morak Software Works", "HANOI.PAS") +
                             record("Guess the number", "M. Novak", "GUESS.C"));
    open("GAMES");
    ASSERT_TRUE(morak->frmSoubory.visible());
    EXPECT_FALSE(morak->frmSkupiny.visible());
    std::string header = text(0, 0, 80);
    EXPECT_EQ(header.find("Description"), 6u);
    EXPECT_EQ(header.find("Author"), 35u);
    EXPECT_EQ(header.find("Filename"), 61u);
    EXPECT_EQ(fg(0, 0, 80), repeat('0', 80));
    EXPECT_EQ(bg(0, 0, 80), repeat('5', 80));
    const std::string first = entry("Towers of Hanoi", "Morak Software Works", "HANOI.PAS");
    ASSERT_EQ(first.size(), 76u);
    EXPECT_EQ(text(1, 0, 80), first + repeat(' ', 4));
    EXPECT_EQ(text(2, 0, 80), entry("Guess the number", "M. Novak", "GUESS.C") + repeat(' ', 4));
    EXPECT_EQ(bg(1, 0, 80), repeat('0', 80));  // selected
    EXPECT_EQ(fg(2, 0, 80), repeat('0', 80));
    EXPECT_EQ(bg(2, 0, 80), repeat('7', 80));
    for (int row = 3; row <= 21; ++row) {
        EXPECT_EQ(text(row, 0, 80), repeat(' ', 80)) << row;
        EXPECT_EQ(bg(row, 0, 80), repeat('7', 80)) << row;
    }
    struct Button {
        int col, width;
        const char* caption;
        char back;
    };
    for (Button b : {Button{1, 11, "Add new", '6'}, Button{13, 10, "Remove", '6'},
                     Button{24, 11, "Extract", '6'}, Button{36, 13, "Edit Header", '6'},
                     Button{71, 8, "Back", '4'}}) {
        std::string face = text(22, b.col, b.width);
        EXPECT_NE(face.find(b.caption), std::string::npos) << b.caption << ": " << face;
        EXPECT_EQ(bg(22, b.col, b.width - 1), repeat(b.back, b.width - 1)) << b.caption;
        EXPECT_EQ(fg(22, b.col + static_cast<int>(face.find(b.caption)), 1), "0") << b.caption;
    }
    EXPECT_EQ(text(22, 52, 10), "<DblClick>");
    EXPECT_EQ(text(23, 52, 10), "<KeyPress>");
    EXPECT_EQ(text(22, 63, 6), "=View ");
    EXPECT_EQ(text(23, 63, 5), "<Esc>");
    EXPECT_EQ(fg(22, 52, 10) + fg(23, 52, 10) + fg(22, 63, 5), repeat('1', 25));
    EXPECT_EQ(fg(23, 63, 5), repeat('4', 5));
    EXPECT_EQ(bg(23, 52, 16), repeat('7', 16));
    EXPECT_EQ(bg(24, 0, 80), repeat('7', 80));
}

TEST_F(FilesWindowTest, FocusOrder) {
    open("GAMES");
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        order.push_back(morak->frmSoubory.activeControl()->name());
        term.key(Key::tab);
        run();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"List1", "Cmdpridat", "Cmdodstranit", "Cmdupravit",
                                               "Cmdzpet", "Cmdextrakt"}));
}

TEST_F(FilesWindowTest, ListsLiveRecordsOnlyInRecordOrder) {
    writeFile("ALGOR.DAT",
              record("Greatest common divisor", "A", "GCD.C") +
                  record("@@@@@@", "@@@@@@", "OLD.C") + record("   @@@@@@   ", "B", "GONE.C") +
                  record("notes @@@@@@ inside", "C", "KEPT.C") +
                  record(repeat('D', 30), repeat('E', 25), "TWELVECHARS1") + std::string(50, 'x'));
    open("MATHS ALGORITHMS");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           entry("Greatest common divisor", "A", "GCD.C"),
                           entry("notes @@@@@@ inside", "C", "KEPT.C"),
                           repeat('D', 30) + "     " + repeat('E', 25) + "    TWELVECHARS1",
                       }));
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 0);
    EXPECT_EQ(text(3, 30, 17), "     " + repeat('E', 12));
}

TEST_F(FilesWindowTest, NamesAndNulBytesAsStored) {
    std::string stored = record("Hra", "Autor", "HRA.C");
    stored[3] = '\0';
    stored[40] = '\x82';  // é in code page 852
    writeFile("HRY.DAT", stored);
    open("GAMES");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].size(), 76u);
    EXPECT_EQ(lines()[0][3], '\0');
    EXPECT_EQ(lines()[0][35 + 10], '\x82');
}

TEST_F(FilesWindowTest, GroupWithoutRecordsGetsAnEmptyRecordFile) {
    open("NETWORK");
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), -1);
    EXPECT_TRUE(std::filesystem::exists(hostPath("SIT.DAT")));
    EXPECT_EQ(std::filesystem::file_size(hostPath("SIT.DAT")), 0u);
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST_F(FilesWindowTest, EveryRecordDeletedGivesAnEmptyList) {
    writeFile("HRY.DAT", record("@@@@@@", "@@@@@@", "A.C") + record("@@@@@@", "@@@@@@", "B.C"));
    open("GAMES");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), -1);
}

TEST_F(FilesWindowTest, NoGroupSelectedSaysSoWithoutABeep) {
    writeFile("SKUPINY.CIT", "");
    start();
    term.key(Key::enter);
    term.then([&] {
        std::string screen = term.dump();
        EXPECT_NE(screen.find("File not highlighted"), std::string::npos) << screen;
        EXPECT_NE(screen.find("MORAK"), std::string::npos);
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 0);
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_TRUE(lines().empty());
    term.key(Key::esc);
    EXPECT_FALSE(run());
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_FALSE(morak->frmSoubory.loaded());
}

TEST_F(FilesWindowTest, UnknownGroupIsABadFileName) {
    writeFile("SKUPINY.CIT", "Games\r\n");
    start();
    term.key(Key::enter);
    term.then([&] {
        std::string screen = term.dump();
        EXPECT_NE(screen.find("ERROR"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Bad file name"), std::string::npos) << screen;
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_TRUE(lines().empty());
}

TEST_F(FilesWindowTest, BackAndEscReturnToTheMainWindow) {
    for (bool byButton : {false, true}) {
        writeFile("HRY.DAT", record("Towers of Hanoi", "M", "HANOI.PAS"));
        open("GAMES");
        int groupIndex = morak->frmSkupiny.List1.ListIndex();
        if (byButton) {
            term.click(22, 74);
        } else {
            term.key(Key::esc);
        }
        EXPECT_FALSE(run());
        EXPECT_FALSE(morak->frmSoubory.loaded());
        EXPECT_TRUE(morak->frmSkupiny.visible());
        EXPECT_EQ(morak->frmSkupiny.List1.ListIndex(), groupIndex);
        EXPECT_EQ(morak->frmSoubory.List1.ListCount(), 0);  // unloaded: lines gone
        EXPECT_EQ(text(3, 21, 4), "ANSI");
    }
}

TEST_F(FilesWindowTest, OpensByDoubleClickToo) {
    writeFile("HRY.DAT", record("Towers of Hanoi", "M", "HANOI.PAS"));
    start();
    int row = 3 + 11;  // GAMES is the 12th group in sorted order
    ASSERT_EQ(text(row, 21, 5), "GAMES");
    term.doubleClick(row, 25);
    run();
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(lines().size(), 1u);
}

// Running out of memory while the records are listed is a loading failure like any other: the
// beep, the standard text in the ERROR box, the lines added so far, and the program goes on.
TEST_F(FilesWindowTest, RunningOutOfMemoryWhileListingShowsTheStandardText) {
    std::string records;
    for (int i = 0; i < 20000; ++i) {
        records += record("Entry " + std::to_string(i), "Author", "E.C");
    }
    writeFile("HRY.DAT", records);
    start();
    const ui::ListBox& groups = morak->frmSkupiny.List1;
    for (int i = 0; i < groups.ListCount(); ++i) {
        if (groups.List(i) == "GAMES") {
            morak->frmSkupiny.List1.setListIndex(i);
        }
    }
    // The 20,000 lines would take some 2.5 MB.
    term.then([] { support::HeapWatch::startWithCeiling(1 << 20); });
    term.key(Key::enter);
    bool boxShown = false;
    term.then([&] {
        support::HeapWatch::stop();
        const std::string screen = term.dump();
        boxShown = screen.find("ERROR") != std::string::npos &&
                   screen.find("Out of memory") != std::string::npos;
        EXPECT_TRUE(boxShown) << screen;
    });
    term.key(Key::enter);
    EXPECT_FALSE(run());
    support::HeapWatch::stop();
    EXPECT_TRUE(boxShown);
    EXPECT_GT(support::HeapWatch::refused(), 0u);
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_GT(lines().size(), 0u);
    EXPECT_LT(lines().size(), 20000u);
    EXPECT_EQ(lines()[0], entry("Entry 0", "Author", "E.C"));
    term.key(Key::esc);
    EXPECT_FALSE(run());
    EXPECT_TRUE(morak->frmSkupiny.visible());
}

}  // namespace
}  // namespace files
