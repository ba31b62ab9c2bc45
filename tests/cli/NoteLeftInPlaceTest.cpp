#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Records.h"

// A group's note that a dead run left, or something else at its name, that cannot be acted on
// now, met by the commands that change the group: each says why and does nothing. The note stays
// byte for byte, and no record, counter or archive byte changes.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using testing::SmallCatalogue;

const std::string kTetris = support::Record852("Tetris", "A. Pajitnov", "TETRIS.C");

struct LeftNote {
    const char* what;
    std::function<void(const SmallCatalogue&)> plant;
    const char* failure;  // the standard text of why it cannot be acted on
};

void PrintTo(const LeftNote& note, std::ostream* os) {
    *os << note.what;
}

class NoteLeftInPlaceTest : public ::testing::TestWithParam<LeftNote> {
protected:
    void SetUp() override {
        archivers::testing::writeFile(catalogue.sandbox.d() / "TETRIS.C", "int tetris;\n");
        GetParam().plant(catalogue);
        for (const char* name : {"HRY.DAT", "HRY.IDX", "HRY.ZIP"}) {
            before_.push_back(catalogue.read(name));
        }
        found_ = asFound();
    }
    [[nodiscard]] ToolRun morak(const std::vector<std::string>& args) const {
        RunOptions options;
        options.cwd = catalogue.dir();
        return catalogue.sandbox.run(catalogue.installed.program().string(), args, options);
    }
    // What stands at the note's name: a file's bytes, a link's target and the bytes it leads
    // to, a FIFO.
    [[nodiscard]] std::string asFound() const {
        const fsys::path note = catalogue.path(".HRY.intent");
        switch (fsys::symlink_status(note).type()) {
            case fsys::file_type::regular:
                return "file " + catalogue.read(".HRY.intent");
            case fsys::file_type::symlink:
                return "link to " + fsys::read_symlink(note).string() + ": " +
                       catalogue.read(".HRY.intent");
            case fsys::file_type::fifo:
                return "FIFO";
            default:
                return "something else";
        }
    }

    SmallCatalogue catalogue;
    std::vector<std::string> before_;
    std::string found_;
};

TEST_P(NoteLeftInPlaceTest, AddAndRemoveSayWhyAndDoNothing) {
    const std::string d = catalogue.sandbox.d().string();
    const std::vector<std::vector<std::string>> commands = {{"add", "GAMES", d + "/TETRIS.C"},
                                                            {"remove", "GAMES", "HANOI.PAS"}};
    for (const std::vector<std::string>& command : commands) {
        const ToolRun run = morak(command);
        EXPECT_EQ(run.status, 1) << command[0];
        EXPECT_EQ(run.err, "morak " + command[0] +
                               ": GAMES: an operation cut short cannot be finished now (" +
                               GetParam().failure + "): nothing done\n");
        EXPECT_EQ(asFound(), found_) << command[0];
        std::vector<std::string> now;
        for (const char* name : {"HRY.DAT", "HRY.IDX", "HRY.ZIP"}) {
            now.push_back(catalogue.read(name));
        }
        EXPECT_EQ(now, before_) << command[0];
        EXPECT_TRUE(fsys::exists(catalogue.sandbox.d() / "TETRIS.C"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NoteLeftInPlaceTest,
    ::testing::Values(
        LeftNote{"garbage",
                 [](const SmallCatalogue& c) { c.write(".HRY.intent", "remove everything\n"); },
                 "Bad file mode"},
        LeftNote{"a note too long to be one",
                 [](const SmallCatalogue& c) {
                     c.write(".HRY.intent", "add 4\r\n" + kTetris + std::string(5000, ' '));
                 },
                 "Bad file mode"},
        // An add cut short after its record, while the archive cannot be read (written over,
        // say): whether the member went in is not known yet.
        LeftNote{"an add whose archive cannot be listed now",
                 [](const SmallCatalogue& c) {
                     c.write("HRY.DAT", c.read("HRY.DAT") + kTetris);
                     c.write("HRY.IDX", " 4 \r\n");
                     c.write(".HRY.intent", "add 4\r\n" + kTetris);
                     c.write("HRY.ZIP", "PK but not quite");
                 },
                 "Disk-media error"},
        // A link to a note of the user's own outside the catalogue, which is never followed.
        LeftNote{"a link",
                 [](const SmallCatalogue& c) {
                     const fsys::path mine = c.sandbox.d() / "MINE.TXT";
                     archivers::testing::writeFile(mine,
                                                   "remove 3\r\n" + c.read("HRY.DAT").substr(214));
                     fsys::create_symlink(mine, c.path(".HRY.intent"));
                 },
                 "Path/File access error"},
        LeftNote{"a FIFO",
                 [](const SmallCatalogue& c) {
                     ASSERT_EQ(::mkfifo(c.path(".HRY.intent").c_str(), 0600), 0);
                 },
                 "Device unavailable"}));

}  // namespace
}  // namespace cli
