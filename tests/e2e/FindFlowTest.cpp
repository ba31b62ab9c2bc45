#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/GroupTable.h"

#include "tests/e2e/MorakFlow.h"
#include "tests/e2e/Run.h"

namespace e2e {
namespace {

using FindFlow = MorakFlow;

// From the main window, where ANSI is the current group, F3 finds a line in the text of a
// file filed under GAMES; Enter opens GAMES at that entry, Esc comes back to the hits and Esc
// again to the main window, with GAMES now the current group.
TEST_F(FindFlow, F3ToAHitInAnotherGroupAndBack) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"F3"});
    ASSERT_TRUE(tmux.waitForText("Search file contents"));
    tmux.type("discs");
    tmux.keys({"M-c", "Enter"});
    ASSERT_TRUE(tmux.waitForText("1 hit in 1 group."));
    EXPECT_EQ(tmux.row(3),
              "│GAMES             Towers of Hanoi                 HANOI.PAS     { The towers o│");
    EXPECT_TRUE(
        tmux.row(22).starts_with("│Line 2: { The towers of Hanoi: every move for n discs. }"))
        << tmux.dump();

    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("      Description                  Author"));
    ASSERT_TRUE(tmux.waitForText("GUESS.C"));
    StyledScreen files = tmux.styled();
    EXPECT_TRUE(files.text(2).starts_with("Towers of Hanoi")) << tmux.dump();
    EXPECT_EQ(files.bg(2, 1, 76), std::string(76, '0'));  // selected
    EXPECT_EQ(files.bg(3, 1, 76), std::string(76, '7'));

    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("1 hit in 1 group."));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    const StyledScreen main = tmux.styled();
    const int games = [&] {
        for (int row = 4; row <= 22; ++row) {
            if (main.text(row, 22, 5) == "GAMES") {
                return row;
            }
        }
        return 0;
    }();
    ASSERT_GT(games, 0) << tmux.dump();
    EXPECT_EQ(main.bg(games, 22, 36), std::string(36, '0')) << "GAMES is the current group";
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

// Text pasted into the Find field is text, its line ends too: no search starts until Enter is
// typed. A paste longer than the field keeps what fits.
TEST_F(FindFlow, APasteIntoTheFieldIsText) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"F3"});
    ASSERT_TRUE(tmux.waitForText("Search file contents"));
    tmux.paste("dis\ncs\n");
    ASSERT_TRUE(tmux.waitForText("│  Find what:  discs" + std::string(43, ' ') + "│"));
    tmux.keys({"M-c", "Enter"});
    ASSERT_TRUE(tmux.waitForText("1 hit in 1 group."));

    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"F3"});
    ASSERT_TRUE(tmux.waitForText("Search file contents"));
    std::string longer;
    for (int i = 0; i < 2000; ++i) {
        longer += "line " + std::to_string(i) + "\n";
    }
    tmux.keys({"End", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
    tmux.paste(longer);
    tmux.keys({"BSpace", "Z"});
    ASSERT_TRUE(tmux.waitForText("│  Find what:  6line 7line 8line 9line 10line 11line Z "));
    tmux.keys({"Home"});
    ASSERT_TRUE(tmux.waitForText("│  Find what:  line 0line 1line 2line 3line 4line 5line "));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

// F3 again shows the last text selected: typing replaces it, End keeps it; Enter on an empty
// text says what to type.
TEST_F(FindFlow, TheLastTextComesBackSelected) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"F3"});
    ASSERT_TRUE(tmux.waitForText("Search file contents"));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Type a word, or a part of one, to find."));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.dump().find("Type a word") == std::string::npos; },
                               "the box gone"));
    tmux.type("guess");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("1 hit in 1 group."));
    EXPECT_NE(tmux.row(3).find("GUESS.C"), std::string::npos) << tmux.dump();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"F3"});
    ASSERT_TRUE(tmux.waitForText("Search file contents"));
    const StyledScreen asked = tmux.styled();
    EXPECT_EQ(asked.text(10, 24, 6), "guess ");
    EXPECT_EQ(asked.fg(10, 24, 6), "fffff3") << "the text white on black, the caret after it";
    EXPECT_EQ(asked.bg(10, 24, 6), "000000");
    tmux.type("hanoi");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("1 hit in 1 group."));
    EXPECT_NE(tmux.row(3).find("HANOI.PAS"), std::string::npos) << tmux.dump();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

// A search of the files' text long enough to show its progress: every group holds one entry,
// LONG.C, of 684 MB of one source line (a 4 MB archive, linked into all thirty groups). Esc, as
// the terminal sends it while the search runs, stops it with the groups done so far.
TEST_F(FindFlow, EscStopsASlowSearchOfTheFilesText) {
    const std::filesystem::path morak = driveC() / "MORAK";
    const std::filesystem::path archive = home() / "long.zip";
    const RunResult made = runProgram(
        {"python3", "-c",
         "import sys, zipfile\n"
         "line = b'static int count_42(int value) { return value * 3 + 1; }\\n' * 20000\n"
         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:\n"
         "    with z.open('LONG.C', 'w', force_zip64=True) as f:\n"
         "        for i in range(600): f.write(line)\n",
         archive.string()},
        {pathVariable()});
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string record = "Long text" + std::string(21, ' ') + "nobody" +
                               std::string(19, ' ') + "LONG.C" + std::string(6 + 40, ' ');
    for (const catalog::Group& group : catalog::kGroups) {
        const std::string base(group.baseName);
        std::ofstream(morak / (base + ".DAT"), std::ios::binary) << record;
        std::ofstream(morak / (base + ".IDX"), std::ios::binary) << " 1 \r\n";
        std::filesystem::remove(morak / (base + ".ZIP"));
        std::filesystem::create_hard_link(archive, morak / (base + ".ZIP"));
    }

    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"F3"});
    ASSERT_TRUE(tmux.waitForText("Search file contents"));
    tmux.type("zzzqqq");
    tmux.keys({"M-c", "Enter"});
    ASSERT_TRUE(tmux.waitForText("Searching: "));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Stopped after ")) << tmux.dump();
    const std::string status = tmux.row(23);
    EXPECT_NE(status.find(" of 30 groups: no match."), std::string::npos) << tmux.dump();
    EXPECT_EQ(status.find("30 of 30"), std::string::npos) << tmux.dump();
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

}  // namespace
}  // namespace e2e
