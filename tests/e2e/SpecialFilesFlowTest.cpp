#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/e2e/MorakFlow.h"

namespace e2e {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

enum class Kind { fifo, directory, link };

void replaceWith(const fsys::path& file, Kind kind) {
    fsys::remove(file);
    switch (kind) {
        case Kind::fifo:
            ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
            break;
        case Kind::directory:
            fsys::create_directory(file);
            break;
        case Kind::link:  // to a device: never followed, whatever it points to
            fsys::create_symlink("/dev/null", file);
            break;
    }
}

struct SpecialCase {
    const char* file;
    Kind kind;
    bool inFilesWindow;  // read when GAMES is opened, else by the main window's load
    const char* text;    // the ERROR box's text
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.file << " as " << static_cast<int>(c.kind);
}

class SpecialFile : public MorakFlow, public ::testing::WithParamInterface<SpecialCase> {};

// What stands at a catalogue file's name but is no file brings the ERROR box of that window's
// load at once, and the program goes on.
TEST_P(SpecialFile, GivesTheErrorBoxAtOnce) {
    const SpecialCase& c = GetParam();
    replaceWith(driveC() / "MORAK" / c.file, c.kind);
    TmuxSession& tmux = startMorak();
    if (c.inFilesWindow) {
        ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
        tmux.type("G");
        tmux.keys({"Enter"});
    }
    ASSERT_TRUE(tmux.waitForText(c.text, 1000ms));
    EXPECT_TRUE(tmux.waitForText("ERROR", 1000ms));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(c.inFilesWindow ? "Filename" : "<KeyPress>"));
    tmux.keys({"Escape"});
    if (c.inFilesWindow) {
        ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
        tmux.keys({"Escape"});
    }
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SpecialFile,
    ::testing::Values(SpecialCase{"SKUPINY.CIT", Kind::fifo, false, "Device unavailable"},
                      SpecialCase{"SKUPINY.CIT", Kind::link, false, "Path/File access error"},
                      SpecialCase{"SKUPINY.CIT", Kind::directory, false, "Path/File access error"},
                      SpecialCase{"HRY.DAT", Kind::fifo, true, "Device unavailable"},
                      SpecialCase{"HRY.DAT", Kind::directory, true, "Path/File access error"},
                      SpecialCase{"HRY.DAT", Kind::link, true, "Path/File access error"}));

class ClockSetting : public MorakFlow, public ::testing::WithParamInterface<const char*> {};

// The clock reads its settings files silently: a FIFO there leaves its half of the clock
// empty, and the other half ticks.
TEST_P(ClockSetting, AsAFifoLeavesItsHalfOfTheClockEmpty) {
    const bool dateMissing = std::string(GetParam()) == "datform.idx";
    replaceWith(driveC() / "MORAK" / GetParam(), Kind::fifo);
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>", 1000ms));
    ASSERT_TRUE(tmux.waitUntil(
        [&] {
            const std::string bottom = tmux.row(25);
            return bottom.find(dateMissing ? ':' : '-') != std::string::npos;
        },
        "the other half of the clock", 1000ms));
    const std::string bottom = tmux.row(25);
    EXPECT_EQ(bottom.substr(0, 15).find_first_not_of(' ') == std::string::npos, dateMissing)
        << bottom;
    EXPECT_EQ(bottom.size() <= 67, !dateMissing) << bottom;
    EXPECT_EQ(tmux.dump().find("ERROR"), std::string::npos);
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

INSTANTIATE_TEST_SUITE_P(Files, ClockSetting, ::testing::Values("datform.idx", "casform.idx"));

}  // namespace
}  // namespace e2e
