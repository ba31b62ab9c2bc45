#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "catalog/ViewCopy.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "store/Intent.h"
#include "tests/catalog/TempDrive.h"
#include "tests/support/HeapWatch.h"

namespace store {

using catalog::CatalogueRecord;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::JudgeViewNote;
using catalog::kSetAsideName;
using catalog::kSetAsideNote;
using catalog::LookupGroup;
using catalog::PutBackDone;
using catalog::PutBackStrandedSetAside;
using catalog::ViewCopy;
using catalog::ViewNote;
using catalog::ViewNoteState;

namespace {

namespace fsys = std::filesystem;
using catalog::testing::TempDrive;

const std::string kNote(kSetAsideNote);
const std::string kAside(kSetAsideName);

// The notes another member of a shared catalogue may plant, and the view notes a dead view
// leaves: a note is acted on only when it is one MORAK wrote, names a bare file name of the
// catalogue directory, and the files it names are provably what it says.
class Notes : public TempDrive {
protected:
    // A view of HANOI.PAS killed after its extraction: the user's file set aside, the copy under
    // the name, the note left unlocked.
    void strandView(std::string_view own, std::string_view copy) {
        writeFile("HANOI.PAS", own);
        ViewCopy view(fs(), "HANOI.PAS");
        view.SetAside();
        writeFile("HANOI.PAS", copy);
        view.CopyMade();
    }

    // Files of the catalogue directory but the note.
    [[nodiscard]] std::vector<std::string> filesBeside() const {
        std::vector<std::string> names;
        for (const auto& entry : fsys::directory_iterator(hostPath(""))) {
            if (entry.path().filename() != kNote) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // What the note's line that begins with key says after it.
    [[nodiscard]] std::string noteLine(std::string_view key) const {
        const std::string text = readFile(kNote);
        const std::size_t at = text.find(key);
        EXPECT_NE(at, std::string::npos);
        return text.substr(at + key.size(), text.find('\n', at) - at - key.size());
    }

    // The note's line that begins with key, replaced.
    void rewriteNoteLine(std::string_view key, const std::string& line) const {
        std::string text = readFile(kNote);
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find('\n', at) - at, line);
        writeFile(kNote, text);
    }

    [[nodiscard]] static std::string identity(const fsys::path& file) {
        struct stat st {};
        EXPECT_EQ(::lstat(file.c_str(), &st), 0);
        return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
    }
};

// A proven copy goes and the file comes back under its own name, as before.
TEST_F(Notes, AProvenCopyGoesAndTheFileComesBack) {
    strandView("mine\n", "the archived copy\n");
    const std::optional<PutBackDone> done = PutBackStrandedSetAside(fs());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text(), "HANOI.PAS put back from 12345678.910");
    EXPECT_EQ(filesBeside(), std::vector<std::string>{"HANOI.PAS"});
    EXPECT_EQ(readFile("HANOI.PAS"), "mine\n");
    EXPECT_FALSE(exists(kNote));
}

// The copy removed and a new file made under its name, which ext4 gives the freed inode: the
// identity matches, the content does not. Nothing is deleted; the set-aside file comes back
// beside it under a free name, and the start is to say so.
TEST_F(Notes, ANewFileWithTheCopysInodeIsKept) {
    strandView("mine\n", "the archived copy\n");
    fsys::remove(hostPath("HANOI.PAS"));
    writeFile("HANOI.PAS", "the user's new file\n");
    // "copy DEV INODE SIZE CRC": the new file's identity, the copy's size and CRC.
    std::istringstream copy(noteLine("copy "));
    std::string device, inode, size, crc;
    copy >> device >> inode >> size >> crc;
    rewriteNoteLine("copy ", "copy " + identity(hostPath("HANOI.PAS")) + " " + size + " " + crc);
    writeFile("HANOI.PAS.1", "taken as well\n");

    const std::optional<PutBackDone> done = PutBackStrandedSetAside(fs());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->keptAs, "HANOI.PAS.2");
    EXPECT_EQ(done->notice(),
              "HANOI.PAS was set aside by a view that did not end.\n"
              "HANOI.PAS is another file now: both are kept,\n"
              "the one set aside as HANOI.PAS.2.");
    EXPECT_EQ(readFile("HANOI.PAS"), "the user's new file\n");
    EXPECT_EQ(readFile("HANOI.PAS.1"), "taken as well\n");
    EXPECT_EQ(readFile("HANOI.PAS.2"), "mine\n");
    EXPECT_EQ(filesBeside(), (std::vector<std::string>{"HANOI.PAS", "HANOI.PAS.1", "HANOI.PAS.2"}));
    EXPECT_FALSE(exists(kNote));
}

struct Planted {
    const char* what;
    std::string note;  // what the note says
    const char* why;   // as the check is told
};

void PrintTo(const Planted& p, std::ostream* os) {
    *os << p.what;
}

class PlantedNote : public Notes, public ::testing::WithParamInterface<Planted> {};

// A note that another member wrote, beside a file of theirs at the set-aside name: whatever it
// names outside the catalogue directory, or inside it as one of the catalogue's own files, is
// neither deleted nor replaced, the planted file is not renamed, and the note stays for the
// check to name.
TEST_P(PlantedNote, IsNeverActedOn) {
    const Planted& p = GetParam();
    const fsys::path precious = root() / "precious.txt";  // C:\precious.txt, beside C:\MORAK
    std::string text = p.note;
    for (const auto& [key, by] :
         {std::pair<std::string, std::string>{"@ID", identity(hostPath(""))},
          {"@ABS", precious.string()}}) {
        if (const std::size_t at = text.find(key); at != std::string::npos) {
            text.replace(at, key.size(), by);
        }
    }
    { std::ofstream(precious) << "precious\n"; }
    writeFile("HRY.DAT", "records");
    writeFile(kAside, "planted\n");
    writeFile(kNote, text);
    const std::string note = readFile(kNote);

    EXPECT_FALSE(PutBackStrandedSetAside(fs()));
    const ViewNote judged = JudgeViewNote(fs());
    EXPECT_EQ(judged.state, ViewNoteState::refused);
    EXPECT_EQ(judged.why, p.why);

    EXPECT_EQ(readFile("../precious.txt"), "precious\n");
    EXPECT_EQ(readFile("HRY.DAT"), "records");
    EXPECT_EQ(readFile(kAside), "planted\n");
    EXPECT_EQ(readFile(kNote), note);
    EXPECT_EQ(filesBeside(), (std::vector<std::string>{kAside, "HRY.DAT"}));
}

const char* const kNoBareName = "names no bare file name of the catalogue directory";
const char* const kNoNote = "not a note that a view writes";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedNote,
    ::testing::Values(
        Planted{"a DOS path", "aside C:\\precious.txt\nfile 1 1 1 1.1\n", kNoBareName},
        Planted{"a way up", "aside ..\\precious.txt\nfile 1 1 1 1.1\n", kNoBareName},
        Planted{"a way up, slashed", "aside ../precious.txt\nfile 1 1 1 1.1\n", kNoBareName},
        Planted{"an absolute path", "aside @ABS\nfile 1 1 1 1.1\n", kNoBareName},
        Planted{"a catalogue file", "aside hry.dat\nfile 1 1 1 1.1\n", kNoBareName},
        Planted{"the set-aside name", "aside 12345678.910\nfile 1 1 1 1.1\n", kNoBareName},
        Planted{"a control character", "aside A\x1b[2J\nfile 1 1 1 1.1\n", kNoBareName},
        Planted{"an older note", "aside HANOI.PAS\ncopy 1 1\n", kNoNote},
        Planted{"lines of its own", "aside HANOI.PAS\nfile @ID 0 0.0\nrm -rf\n", kNoNote},
        Planted{"garbage", std::string("\0\xff\n", 3), kNoNote}));

// What is not a regular file at the note's name is refused at once, never opened for long or
// read: a FIFO nobody writes would hold the start for good.
TEST_F(Notes, WhatIsNoFileAtTheNoteIsRefusedAtOnce) {
    writeFile(kAside, "planted\n");
    writeFile("target", "aside HANOI.PAS\nfile 1 1 1 1.1\n");
    const std::pair<std::function<void()>, const char*> plants[] = {
        {[&] { ASSERT_EQ(::mkfifo(hostPath(kNote).c_str(), 0600), 0); }, "a FIFO"},
        {[&] { fsys::create_directory(hostPath(kNote)); }, "a directory"},
        {[&] { fsys::create_symlink("target", hostPath(kNote)); }, "a symbolic link"},
    };
    for (const auto& [plant, what] : plants) {
        plant();
        EXPECT_FALSE(PutBackStrandedSetAside(fs())) << what;
        const ViewNote judged = JudgeViewNote(fs());
        EXPECT_EQ(judged.state, ViewNoteState::refused) << what;
        EXPECT_EQ(judged.why, what);
        EXPECT_EQ(readFile(kAside), "planted\n");
        fsys::remove(hostPath(kNote));
    }
}

// A sparse note of a gigabyte is garbage, judged from its first few kilobytes.
TEST_F(Notes, AHugeNoteIsNeverReadWhole) {
    constexpr off_t kGigabyte = off_t{1} << 30;
    for (const std::string& name : {kNote, std::string(".HRY.intent")}) {
        writeFile(name, "aside HANOI.PAS\n");
        ASSERT_EQ(::truncate(hostPath(name).c_str(), kGigabyte), 0);
    }
    support::HeapWatch::start();
    const ViewNote judged = JudgeViewNote(fs());
    std::string intent;
    try {
        (void)ReadIntent(fs(), LookupGroup("GAMES"));
    } catch (const dos::DosError& e) {
        intent = e.what();
    }
    support::HeapWatch::stop();
    EXPECT_EQ(judged.why, "longer than any note of a view");
    EXPECT_EQ(intent, "Bad file mode");
    EXPECT_LT(support::HeapWatch::peakGrowth(), 256u * 1024);
}

// A group's note: a link or a FIFO at its name is refused with its reason, never followed or
// waited on; none there is no note.
TEST_F(Notes, AGroupNoteIsReadOnlyAsARegularFile) {
    const GroupFiles games = LookupGroup("GAMES");
    auto read = [&]() -> std::string {
        try {
            return ReadIntent(fs(), games) ? "a note" : "none";
        } catch (const dos::DosError& e) {
            return e.what();
        }
    };
    EXPECT_EQ(read(), "none");
    writeFile("elsewhere", "remove 1\r\n" + std::string(107, 'x'));
    fsys::create_symlink("elsewhere", hostPath(".HRY.intent"));
    EXPECT_EQ(read(), "Path/File access error");
    fsys::remove(hostPath(".HRY.intent"));
    ASSERT_EQ(::mkfifo(hostPath(".HRY.intent").c_str(), 0600), 0);
    EXPECT_EQ(read(), "Device unavailable");
    fsys::remove(hostPath(".HRY.intent"));
    fsys::rename(hostPath("elsewhere"), hostPath(".HRY.intent"));
    EXPECT_EQ(read(), "a note");
}

// A group's note is written only where nothing stands at its name: a note left there, garbage
// or a link stays as it was, and the writing is "File already exists".
TEST_F(Notes, AGroupNoteIsNeverWrittenOverAnother) {
    const GroupFiles games = LookupGroup("GAMES");
    const GroupLock lock(fs(), games);
    const Intent intent{IntentKind::remove, 1, CatalogueRecord::fromBytes(std::string(107, 'x'))};
    WriteIntent(fs(), games, intent, lock);
    const std::string written = readFile(".HRY.intent");
    writeFile("elsewhere", "mine\n");
    const std::pair<std::function<void()>, std::string> found[] = {
        {[] {}, "file " + written},
        {[&] { writeFile(".HRY.intent", "not a note"); }, "file not a note"},
        {[&] { fsys::create_symlink("elsewhere", hostPath(".HRY.intent")); }, "link mine\n"},
    };
    for (const auto& [plant, expected] : found) {
        plant();
        std::string error;
        try {
            WriteIntent(fs(), games, Intent{IntentKind::add, 3, intent.record}, lock);
        } catch (const dos::DosError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "File already exists") << expected;
        EXPECT_EQ((fsys::is_symlink(hostPath(".HRY.intent")) ? "link " : "file ") +
                      readFile(".HRY.intent"),
                  expected);
        fsys::remove(hostPath(".HRY.intent"));
    }
    EXPECT_EQ(readFile("elsewhere"), "mine\n");
}

}  // namespace
}  // namespace store
