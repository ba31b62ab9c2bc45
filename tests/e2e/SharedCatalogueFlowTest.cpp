#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/MorakFlow.h"

// What another member of a shared catalogue plants meets the windows: the start, the files
// window's operations and the view each do their work or refuse with a box, never follow a
// plant out of the directory, never hang on one, and a lock held for good can be given up.

namespace e2e {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

std::string readHostFile(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SharedCatalogueFlow : public MorakFlow {
protected:
    [[nodiscard]] fsys::path inMorak(const std::string& name) const {
        return driveC() / "MORAK" / name;
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(inMorak(name), std::ios::binary) << bytes;
    }
    // In the files window of GAMES: Remove on its first entry, HANOI.PAS, and Yes.
    static void removeHanoi(TmuxSession& tmux) {
        tmux.keys({"Tab", "Tab", "Enter"});
        ASSERT_TRUE(tmux.waitForText("Remove file HANOI.PAS?"));
        tmux.type("y");
    }
};

// A view killed while the user's HANOI.PAS was set aside, and another file of that name made
// since: the start keeps both, the set-aside one under a free name, and says so.
TEST_F(SharedCatalogueFlow, TheStartSaysWhereASetAsideFileIsKept) {
    write("12345678.910", "my own Hanoi\n");
    write("HANOI.PAS", "someone else's\n");
    struct stat st {};
    ASSERT_EQ(::stat(inMorak("12345678.910").c_str(), &st), 0);
    write(".12345678.910.intent", "aside HANOI.PAS\nfile " + std::to_string(st.st_dev) + " " +
                                      std::to_string(st.st_ino) + " " + std::to_string(st.st_size) +
                                      " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                      std::to_string(st.st_mtim.tv_nsec) + "\n");
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("HANOI.PAS was set aside by a view that did not end."));
    EXPECT_TRUE(tmux.waitForText("HANOI.PAS is another file now: both are kept,"));
    EXPECT_TRUE(tmux.waitForText("the one set aside as HANOI.PAS.1."));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    EXPECT_EQ(readHostFile(inMorak("HANOI.PAS")), "someone else's\n");
    EXPECT_EQ(readHostFile(inMorak("HANOI.PAS.1")), "my own Hanoi\n");
    EXPECT_FALSE(fsys::exists(inMorak("12345678.910")));
    EXPECT_FALSE(fsys::exists(inMorak(".12345678.910.intent")));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

// FIFOs at the view's note and the group's hold neither the start, nor the opening of the
// group, nor a view: the view of an entry whose name a file of the directory has is refused
// with a box, and nothing moves.
TEST_F(SharedCatalogueFlow, AFifoAtTheViewsNoteHoldsNothingUp) {
    ASSERT_EQ(::mkfifo(inMorak(".12345678.910.intent").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo(inMorak(".HRY.intent").c_str(), 0666), 0);
    write("GUESS.C", "my own guess\n");
    TmuxSession& tmux = openGames();
    tmux.keys({"Down", "Enter"});
    ASSERT_TRUE(tmux.waitForText("File already exists", 2000ms));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    EXPECT_EQ(readHostFile(inMorak("GUESS.C")), "my own guess\n");
    EXPECT_FALSE(fsys::exists(inMorak("12345678.910")));
    EXPECT_EQ(fsys::symlink_status(inMorak(".12345678.910.intent")).type(), fsys::file_type::fifo);
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

// A link at the counter file to a file of the user's elsewhere: the add is refused with the
// reason before a header is typed, nothing is filed, and the file the link points to is neither
// read nor written.
TEST_F(SharedCatalogueFlow, AnAddMeetingALinkIsRefusedAndTheTargetStays) {
    const fsys::path diary = home() / "diary.txt";
    std::ofstream(diary) << "my own diary\n";
    fsys::remove(games("IDX"));
    fsys::create_symlink(diary, games("IDX"));
    write("TETRIS.C", "int tetris;\n");
    const std::string records = readHostFile(games("DAT"));
    TmuxSession& tmux = openGames();
    tmux.keys({"Tab", "Enter"});  // Add new
    ASSERT_TRUE(tmux.waitForText("File to be added to MORAK:"));
    tmux.keys({"Tab", "Tab"});
    tmux.type("TE");
    tmux.keys({"Enter"});
    // Refused as the counter is read, before a header is typed.
    ASSERT_TRUE(tmux.waitForText("Path/File access error"));
    EXPECT_TRUE(tmux.waitForText("ERROR"));
    EXPECT_EQ(readHostFile(diary), "my own diary\n");
    EXPECT_TRUE(fsys::is_symlink(games("IDX")));
    EXPECT_EQ(readHostFile(games("DAT")), records);
    EXPECT_EQ(membersOfGames().find("TETRIS.C"), std::string::npos);
}

// Another run holding the group's lock for good: the remove shows the wait, Esc gives it up
// with nothing changed; a second remove waits until the lock is let go and is then done.
TEST_F(SharedCatalogueFlow, ALockHeldForGoodIsShownAndEscGivesItUp) {
    int held = ::open(games("DAT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string records = readHostFile(games("DAT"));
    TmuxSession& tmux = openGames();
    removeHanoi(tmux);
    ASSERT_TRUE(tmux.waitForText("Waiting for another MORAK."));
    EXPECT_TRUE(tmux.waitForText(" Esc gives up "));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Permission denied"));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Towers of Hanoi"));
    EXPECT_EQ(readHostFile(games("DAT")), records);
    EXPECT_NE(membersOfGames().find("HANOI.PAS"), std::string::npos);

    removeHanoi(tmux);
    ASSERT_TRUE(tmux.waitForText("Waiting for another MORAK."));
    ::close(held);
    ASSERT_TRUE(
        tmux.waitUntil([&] { return membersOfGames().find("HANOI.PAS") == std::string::npos; },
                       "HANOI.PAS removed once the lock is let go"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

// Another run holding GAMES's archive for good: PKZIP's own wait for it is shown as the group's
// lock is, Esc gives it up, and the add fails with PKZIP's reason, nothing filed; the files
// window comes back, as after any failed PKZIP.
TEST_F(SharedCatalogueFlow, AnArchiveHeldForGoodIsShownAndEscGivesItUp) {
    write("TETRIS.C", "int tetris;\n");
    const int held = ::open(games("ZIP").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string members = membersOfGames();
    TmuxSession& tmux = openGames();
    addTetris(tmux);
    ASSERT_TRUE(tmux.waitForText("Waiting for another MORAK."));
    EXPECT_TRUE(tmux.waitForText(" Esc gives up "));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Cannot add file TETRIS.C to MORAK."));
    EXPECT_TRUE(tmux.waitForText("pkzip: gave up waiting for HRY.ZIP: Permission denied"));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Guess the number"));
    EXPECT_EQ(tmux.row(4).find("Tetris"), std::string::npos) << tmux.dump();
    ::close(held);
    EXPECT_EQ(membersOfGames(), members);
    EXPECT_FALSE(fsys::exists(inMorak(".HRY.intent")));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

}  // namespace
}  // namespace e2e
