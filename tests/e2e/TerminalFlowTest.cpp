#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/MorakFlow.h"
#include "tests/e2e/Run.h"

namespace e2e {
namespace {

// Started where no screen can be drawn, the program says why in one line and ends with 1.
TEST_F(MorakFlow, WithoutATerminalTheProgramSaysWhyAndEnds) {
    const std::string homeVariable = "HOME=" + home().string();
    const RunResult noType = runProgram({morakCommand()}, {pathVariable(), homeVariable});
    EXPECT_EQ(noType.status, 1);
    EXPECT_EQ(noType.output, "morak: TERM is not set\n");
    const RunResult noInput =
        runProgram({morakCommand()}, {pathVariable(), homeVariable, "TERM=xterm"});
    EXPECT_EQ(noInput.status, 1);
    EXPECT_EQ(noInput.output, "morak: standard input is not a terminal\n");
}

TEST_F(MorakFlow, ATerminalThatCannotShowTheScreenIsRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"dumb", "morak: the terminal type 'dumb' cannot show the screen"},
        {"no-such-terminal", "morak: the terminal type 'no-such-terminal' is not known"},
    };
    for (const auto& [type, line] : cases) {
        TmuxSession& tmux = startCommand({"env", std::string("TERM=") + type, morakCommand()});
        ASSERT_TRUE(tmux.waitForEnd());
        EXPECT_EQ(tmux.exitStatus(), 1) << type;
        EXPECT_EQ(tmux.row(1), line);
        EXPECT_EQ(tmux.row(2), "");
    }
}

// In the C locale the terminal gets ASCII only: the About screen's shade through the terminal's
// line-drawing set (tmux keeps it as the set's letter 'a'), accented letters as plain ones.
TEST_F(MorakFlow, ALocaleThatIsNotUtf8GetsAsciiAndLineDrawing) {
    std::ofstream(driveC() / "MORAK" / "SKUPINY.CIT", std::ios::binary | std::ios::app)
        << "CAF\x90 au lait\r\n";
    setEnvironment("LANG", "C");
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    EXPECT_TRUE(tmux.waitForText("CAFE au lait"));
    tmux.keys({"BTab", "Enter"});
    ASSERT_TRUE(tmux.waitForText(" Press any key "));
    EXPECT_EQ(tmux.row(1), std::string(80, 'a'));
    tmux.type("x");
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_TRUE(tmux.row(2).starts_with("MORAK -  ")) << tmux.dump();
}

// In a Latin-2 locale (cs_CZ.ISO-8859-2, made here) the entry view's Czech labels reach the
// terminal in Latin-2: á E1, ř F8, í ED, ů F9, where UTF-8 would send two bytes each.
TEST_F(MorakFlow, ALatin2LocaleGetsTheEntryViewsLabelsInLatin2) {
    const std::filesystem::path locales = home() / "locales";
    std::filesystem::create_directories(locales);
    const std::string make = "localedef -i cs_CZ -f ISO-8859-2 '" +
                             (locales / "cs_CZ.ISO-8859-2").string() + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        GTEST_SKIP() << "localedef cannot make cs_CZ.ISO-8859-2 (the locales package)";
    }
    setEnvironment("LOCPATH", locales.string());
    setEnvironment("LC_ALL", "cs_CZ.ISO-8859-2");
    TmuxSession& tmux = openGames();
    const std::filesystem::path output = home() / "output";
    tmux.recordOutput(output);
    tmux.keys({"Enter"});  // view HANOI.PAS beneath its header
    ASSERT_TRUE(tmux.waitForText("Charakter"));
    ASSERT_TRUE(tmux.waitUntil(
        [&] {
            std::ifstream in(output, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            return bytes.find("P\xF9vod: ") != std::string::npos;
        },
        "the labels in Latin-2"));
    std::ifstream in(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("N\xE1zev: "), std::string::npos);
    EXPECT_NE(bytes.find("Datum vytvo\xF8"
                         "en\xED: "),
              std::string::npos);
    EXPECT_EQ(bytes.find("\xC3\xA1"), std::string::npos) << "no UTF-8 á";
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
}

// Where the terminal shapes its cursor (tmux: terminfo Ss), the header screen's overwrite cursor
// is an underline and Ins makes it a block, and back; the end gives the terminal its own shape.
TEST_F(MorakFlow, TheHeaderScreensCursorShowsInsertAndOverwrite) {
    TmuxSession& tmux = openGames();
    const std::filesystem::path output = home() / "output";
    tmux.recordOutput(output);
    const auto sent = [&] {
        std::ifstream in(output, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // The shapes sent so far, in order: "3" underline, "1" block, "0" the terminal's own.
    const auto shapes = [&] {
        std::string all;
        const std::string bytes = sent();
        for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
             at = bytes.find("\x1b[", at + 1)) {
            if (at + 4 < bytes.size() && bytes.compare(at + 3, 2, " q") == 0) {
                all += bytes[at + 2];
            }
        }
        return all;
    };
    const auto shaped = [&](const std::string& wanted) {
        return tmux.waitUntil([&] { return shapes() == wanted; }, "the shapes " + wanted);
    };
    tmux.keys({"Tab", "Tab", "Tab", "Enter"});  // Edit Header of HANOI.PAS
    ASSERT_TRUE(tmux.waitForText("Description    .......... Towers of Hanoi"));
    EXPECT_TRUE(shaped("3"));
    tmux.keys({"IC"});
    EXPECT_TRUE(shaped("31"));
    tmux.keys({"IC"});
    EXPECT_TRUE(shaped("313"));
    tmux.keys({"C-F10"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_TRUE(shaped("3130"));
}

}  // namespace
}  // namespace e2e
