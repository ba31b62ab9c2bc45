#include "files/ViewEntryFlow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/ViewCopy.h"
#include "dos/CommandShell.h"
#include "tests/support/ProgramFixture.h"
#include "ui/console/Termination.h"
#include "ui/forms/ListBox.h"

namespace files {
namespace {

namespace fsys = std::filesystem;
using catalog::kSetAsideName;
using catalog::kSetAsideNote;
using ui::Key;

std::string field(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string record(const std::string& description, const std::string& name) {
    return field(description, 30) + field("Morak Software Works", 25) + field(name, 12) +
           field("1997-04-02", 10) + field("Pascal", 10) + field("MORAK samples", 20);
}

// The group GAMES with two entries in its record file and its archive, made by the real
// archivers, which C:\PKZIP.EXE and C:\PKUNZIP.EXE lead to.
class ViewEntryFlowTest : public shell::testing::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (auto [link, binary] :
             {std::pair{"PKZIP.EXE", PKZIP_BINARY}, std::pair{"PKUNZIP.EXE", PKUNZIP_BINARY}}) {
            fsys::remove(root / link);
            fsys::create_symlink(binary, root / link);
        }
        fsys::create_directory(root / "SRC");
        archive("HANOI.PAS", "program Hanoi;\r\nbegin\r\nend.\r\n");
        archive("GUESS.C", "/* Guess the number */\r\nint main(void) { return 0; }\r\n");
        writeFile("HRY.DAT",
                  record("Towers of Hanoi", "HANOI.PAS") + record("Guess the number", "GUESS.C"));
    }

    void archive(const std::string& name, const std::string& text) const {
        std::ofstream(root / "SRC" / name, std::ios::binary) << text;
        ASSERT_EQ(dos::runCommand(*fs, "PKZIP -a HRY C:\\SRC\\" + name + ">zip.lst"), 0);
        removeFile("zip.lst");
    }

    // The main window's GAMES opened, and the entry at line index selected.
    void openGames(int line = 0) {
        start();
        ui::ListBox& groups = morak->frmSkupiny.List1;
        for (int i = 0; i < groups.ListCount(); ++i) {
            if (groups.List(i) == "GAMES") {
                groups.setListIndex(i);
            }
        }
        term.key(Key::enter);
        run();
        ASSERT_TRUE(morak->frmSoubory.visible());
        morak->frmSoubory.List1.setListIndex(line);
    }

    [[nodiscard]] bool exists(std::string_view name) const { return fsys::exists(hostPath(name)); }
    [[nodiscard]] bool showing(std::string_view what) const {
        return term.dump().find(what) != std::string::npos;
    }
    [[nodiscard]] std::vector<std::string> entryLines() const {
        std::vector<std::string> out;
        for (int i = 0; i < morak->frmSoubory.List1.ListCount(); ++i) {
            out.push_back(morak->frmSoubory.List1.List(i));
        }
        return out;
    }
};

TEST_F(ViewEntryFlowTest, ShowsTheEntryThenTheFilesWindowAsItWas) {
    openGames(1);
    const std::vector<std::string> before = entryLines();
    term.key(Key::enter);
    term.then([&] {
        EXPECT_FALSE(morak->frmSoubory.visible());
        EXPECT_EQ(text(1, 19, 16), "Guess the number");
        EXPECT_EQ(text(1, 56, 12), "GUESS.C     ");
        EXPECT_EQ(text(5, 0, 22), "/* Guess the number */");
        EXPECT_TRUE(exists("GUESS.C"));  // the extracted copy, while it is viewed
        EXPECT_FALSE(exists("list.lst"));
    });
    term.keys({Key::pgDn, Key::esc});
    run();
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(entryLines(), before);
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 1);
    EXPECT_EQ(text(2, 0, 16), "Guess the number");
    EXPECT_FALSE(exists("GUESS.C"));
    EXPECT_FALSE(exists(kSetAsideName));
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST_F(ViewEntryFlowTest, DoubleClickViewsToo) {
    openGames();
    term.doubleClick(1, 10);
    term.then([&] { EXPECT_EQ(text(5, 0, 14), "program Hanoi;"); });
    term.key(Key::esc);
    run();
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_FALSE(exists("HANOI.PAS"));
}

TEST_F(ViewEntryFlowTest, FileOfTheSameNameWaitsAsideAndComesBackUnchanged) {
    writeFile("HANOI.PAS", "my own Hanoi\n");
    openGames();
    term.key(Key::enter);
    term.then([&] {
        EXPECT_EQ(text(5, 0, 14), "program Hanoi;");
        EXPECT_EQ(readFile(std::string(kSetAsideName)), "my own Hanoi\n");
    });
    term.key(Key::esc);
    run();
    EXPECT_EQ(readFile("HANOI.PAS"), "my own Hanoi\n");
    EXPECT_FALSE(exists(kSetAsideName));
    EXPECT_TRUE(morak->frmSoubory.visible());
}

TEST_F(ViewEntryFlowTest, SetAsideNameTakenRefusesTheView) {
    writeFile("HANOI.PAS", "my own Hanoi\n");
    writeFile(kSetAsideName, "left over\n");
    openGames();
    term.key(Key::enter);
    term.then([&] {
        EXPECT_TRUE(showing("File already exists")) << term.dump();
        EXPECT_TRUE(showing("MORAK"));
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(readFile("HANOI.PAS"), "my own Hanoi\n");
    EXPECT_EQ(readFile(std::string(kSetAsideName)), "left over\n");
    EXPECT_FALSE(exists("list.lst"));
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 0);
}

// A "12345678.910" that this run did not make, left by a run that was killed say, is never
// renamed or deleted.
TEST_F(ViewEntryFlowTest, SetAsideNameOfAnotherRunIsLeftAlone) {
    writeFile(kSetAsideName, "left over\n");
    openGames();
    term.key(Key::enter);
    term.then([&] { EXPECT_EQ(text(5, 0, 14), "program Hanoi;"); });
    term.key(Key::esc);
    run();
    EXPECT_EQ(readFile(std::string(kSetAsideName)), "left over\n");
    EXPECT_FALSE(exists("HANOI.PAS"));
    EXPECT_EQ(term.errorBeeps(), 0);
}

// The terminal hangs up in the middle of a view: the program ends, but first the copy goes and
// the set-aside file is back under its name.
TEST_F(ViewEntryFlowTest, EndOfTheProgramDuringTheViewStillUndoesIt) {
    writeFile("HANOI.PAS", "my own Hanoi\n");
    openGames();
    term.key(Key::enter);
    term.then([] { throw ui::ProgramExit{1}; });
    EXPECT_TRUE(run());
    EXPECT_EQ(readFile("HANOI.PAS"), "my own Hanoi\n");
    EXPECT_FALSE(exists(kSetAsideName));
}

// The end of the program asked for by a hang-up or SIGTERM unwinds the view the same way.
TEST_F(ViewEntryFlowTest, ARequestToEndDuringTheViewStillUndoesIt) {
    writeFile("HANOI.PAS", "my own Hanoi\n");
    openGames();
    term.key(Key::enter);
    term.then([] { throw ui::Terminated{SIGTERM}; });
    EXPECT_THROW((void)run(), ui::Terminated);
    EXPECT_EQ(readFile("HANOI.PAS"), "my own Hanoi\n");
    EXPECT_FALSE(exists(kSetAsideName));
    EXPECT_FALSE(exists(kSetAsideNote));
}

// What is set aside comes back exactly: its own name in its own letter case, its content, its
// mode and its time.
TEST_F(ViewEntryFlowTest, TheSetAsideFileComesBackExactly) {
    writeFile("hanoi.pas", "my own Hanoi\n");
    fsys::permissions(hostPath("hanoi.pas"), fsys::perms(0640));
    const fsys::file_time_type when = fsys::file_time_type::clock::now() - std::chrono::hours(48);
    fsys::last_write_time(hostPath("hanoi.pas"), when);
    openGames();
    term.key(Key::enter);
    term.then([&] {
        EXPECT_EQ(text(5, 0, 14), "program Hanoi;");
        EXPECT_TRUE(exists(kSetAsideNote));
    });
    term.key(Key::esc);
    run();
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator(hostPath("."))) {
        const std::string name = entry.path().filename().string();
        if (name == "hanoi.pas" || name == "HANOI.PAS") {
            names.push_back(name);
        }
    }
    EXPECT_EQ(names, std::vector<std::string>{"hanoi.pas"});
    EXPECT_EQ(readFile("hanoi.pas"), "my own Hanoi\n");
    EXPECT_EQ(fsys::status(hostPath("hanoi.pas")).permissions() & fsys::perms::all,
              fsys::perms(0640));
    EXPECT_EQ(fsys::last_write_time(hostPath("hanoi.pas")), when);
    EXPECT_FALSE(exists(kSetAsideName));
    EXPECT_FALSE(exists(kSetAsideNote));
}

// A record named like one of the catalogue's own files (a foreign or hand-made record file), or
// naming a path, is refused as the add refuses it: nothing is set aside or extracted.
TEST_F(ViewEntryFlowTest, ACatalogueFileOrAPathIsNotViewed) {
    const std::string names[] = {"HRY.DAT",  "hry.idx",     "HRY.ZIP",      "SKUPINY.CIT",
                                 "list.lst", ".HRY.intent", "12345678.910", "temp.lst",
                                 "ZVUK.IDX", "PKZIP.EXE",   "sub/hello.c",  "SUB\\HELLO.C"};
    const std::string archive = readFile("HRY.ZIP");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string records = record("Foreign", name);
        writeFile("HRY.DAT", records);
        openGames();
        const int beeps = term.errorBeeps();
        term.key(Key::enter);
        term.then([&] { EXPECT_TRUE(showing("File name not allowed in MORAK.")) << term.dump(); });
        term.key(Key::enter);
        run();
        EXPECT_EQ(term.errorBeeps(), beeps + 1);
        EXPECT_EQ(readFile("HRY.DAT"), records);
        EXPECT_EQ(readFile("HRY.ZIP"), archive);
        EXPECT_FALSE(exists(kSetAsideName));
        EXPECT_FALSE(exists(kSetAsideNote));
        EXPECT_FALSE(exists("hello.c"));
        EXPECT_TRUE(morak->frmSoubory.visible());
    }
}

// An entry named like the help or a settings file is viewed as any other: the catalogue's own
// file waits under the set-aside name meanwhile and comes back as it was.
TEST_F(ViewEntryFlowTest, AnEntryNamedLikeTheHelpOrASettingIsViewedAndTheFilePutBack) {
    writeFile("color.ini", " 7 \r\n 1 \r\n");
    for (const std::string name : {"HELP.TXT", "color.ini", "datform.idx"}) {
        SCOPED_TRACE(name);
        archive(name, "Text of my own program\r\n");
        const std::string records = readFile("HRY.DAT");
        writeFile("HRY.DAT", records + record("Mine", name));
        const std::string own = readFile(name);
        openGames(2);
        term.key(Key::enter);
        term.then([&] {
            EXPECT_EQ(text(5, 0, 22), "Text of my own program") << term.dump();
            EXPECT_EQ(readFile(kSetAsideName), own);
        });
        term.key(Key::esc);
        run();
        EXPECT_TRUE(morak->frmSoubory.visible());
        EXPECT_EQ(readFile(name), own);
        EXPECT_FALSE(exists(kSetAsideName));
        EXPECT_EQ(term.errorBeeps(), 0);
        writeFile("HRY.DAT", records);
    }
}

// A member the unzipper cannot read (a method it does not know, encryption): its reason, beneath
// our own text, instead of a bare "File not found".
TEST_F(ViewEntryFlowTest, AMemberThatCannotBeExtractedSaysWhy) {
    helperDir.standIn("pkunzip",
                      "echo 'reason pkunzip: HANOI.PAS: encrypted: Permission denied' >&3\n"
                      "exit 1\n");
    openGames();
    std::string below;
    term.key(Key::enter);
    term.then([&] {
        EXPECT_TRUE(showing("Cannot extract file HANOI.PAS.")) << term.dump();
        EXPECT_TRUE(showing("ERROR"));
        EXPECT_FALSE(showing("File not found"));
        below = term.dump();
    });
    term.key(Key::enter);
    run();
    EXPECT_NE(below.find("pkunzip: HANOI.PAS: encrypted: Permission denied"), std::string::npos);
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSoubory.visible());
}

struct NothingExtractedCase {
    const char* what;
    bool removeArchiver;
};

void PrintTo(const NothingExtractedCase& c, std::ostream* os) {
    *os << c.what;
}

class NothingExtractedTest : public ViewEntryFlowTest,
                             public ::testing::WithParamInterface<NothingExtractedCase> {};

// The entry view reports the missing file over the header; the files window comes back.
TEST_P(NothingExtractedTest, TheEntryViewSaysFileNotFound) {
    if (!GetParam().removeArchiver) {
        writeFile("HRY.DAT", record("Lost in the archive", "LOST.C"));
    }
    openGames();
    if (GetParam().removeArchiver) {
        fsys::remove(helperDir.path() / "pkunzip");
    }
    term.key(Key::enter);
    term.then([&] {
        EXPECT_TRUE(showing("File not found")) << term.dump();
        EXPECT_EQ(text(0, 0, 1), "\xC9");  // the header box is drawn
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_FALSE(exists("list.lst"));
    EXPECT_FALSE(exists("LOST.C"));
    EXPECT_FALSE(exists("HANOI.PAS"));
    EXPECT_FALSE(exists(kSetAsideName));
    EXPECT_TRUE(morak->frmSoubory.visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingExtractedTest,
                         ::testing::Values(NothingExtractedCase{"missing from the archive", false},
                                           NothingExtractedCase{"no unzipper", true}));

TEST_F(ViewEntryFlowTest, NameThatFillsTheWholeField) {
    archive("ABCDEFGH.PAS", "program Full;\r\n");
    writeFile("HRY.DAT", record("Twelve characters", "ABCDEFGH.PAS"));
    openGames();
    term.key(Key::enter);
    term.then([&] {
        EXPECT_EQ(text(1, 56, 12), "ABCDEFGH.PAS");
        EXPECT_EQ(text(5, 0, 13), "program Full;");
    });
    term.key(Key::esc);
    run();
    EXPECT_FALSE(exists("ABCDEFGH.PAS"));
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST_F(ViewEntryFlowTest, NoLineSelectedIsRefusedBeforeAnythingHappens) {
    writeFile("HRY.DAT", "");
    writeFile(kSetAsideName, "left over\n");
    openGames(-1);
    term.key(Key::enter);
    term.then([&] {
        EXPECT_TRUE(showing("Bad file name")) << term.dump();
        EXPECT_TRUE(showing("MORAK"));
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_FALSE(exists("list.lst"));
    EXPECT_EQ(readFile(std::string(kSetAsideName)), "left over\n");
    EXPECT_TRUE(morak->frmSoubory.visible());
}

// A failure after the set-aside (list.lst cannot be deleted) is reported, and the set-aside
// file goes back under its own name.
TEST_F(ViewEntryFlowTest, FailureAfterTheSetAsideUndoesIt) {
    writeFile("HANOI.PAS", "my own Hanoi\n");
    fsys::create_directory(hostPath("LIST.LST"));
    openGames();
    term.key(Key::enter);
    term.then([&] { EXPECT_TRUE(showing("Path/File access error")) << term.dump(); });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(readFile("HANOI.PAS"), "my own Hanoi\n");
    EXPECT_FALSE(exists(kSetAsideName));
    EXPECT_TRUE(morak->frmSoubory.visible());
}

// An unzipper that fails leaves any file of the entry's name to whoever made it (another MORAK
// viewing the same entry): the run deletes only a copy its own extraction made.
TEST_F(ViewEntryFlowTest, OnlyItsOwnCopyIsDeleted) {
    helperDir.standIn("pkunzip", "echo \"someone else's copy\" > HANOI.PAS\nexit 1\n");
    openGames();
    term.key(Key::enter);
    term.key(Key::esc);
    run();
    EXPECT_EQ(readFile("HANOI.PAS"), "someone else's copy\n");
    EXPECT_TRUE(morak->frmSoubory.visible());
}

}  // namespace
}  // namespace files
