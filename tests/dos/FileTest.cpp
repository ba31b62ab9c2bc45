/*
 * Checks the DOS file object: its four open modes, reading and writing at an offset, and
 * sequential reading of lines, numbers and items. Many tests put bytes into DATA.TXT through the
 * fixture's `open`, read them back, and then ask once more to see the end reported. The sequential
 * calls share one position that `seek` and `write` also move, while `readAt` and `writeAt` are
 * given an offset. The last group puts links, FIFOs and other things that are not files at a data
 * file's name and checks that they are refused and left alone.
 */
#include "dos/File.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDrive.h"
#include "dos/DosError.h"

namespace dos {
namespace {

using test::DriveC;
using test::outcome;

class Files : public DriveC {
protected:
    // Writes the given bytes to DATA.TXT before opening it, so the content is known for each case
    // of a table. The file is opened in lower case, which exercises the case-blind lookup as well.
    [[nodiscard]] File open(std::string_view bytes, File::Mode mode = File::Mode::input) const {
        drive.write("DATA.TXT", bytes);
        return File(fs, "data.txt", mode);
    }

    // Initialised after the `DriveC` base, whose method it calls. The tests use it by reference,
    // and one of them assigns a new file system to it.
    FileSystem fs = fileSystem();
};

TEST_F(Files, OpeningGivesTheStandardTextOfItsFailure) {
    drive.makeDir("Sub");
    const std::pair<const char*, File::Mode> failing[] = {
        {"MISSING.TXT", File::Mode::input}, {"NOWHERE\\X.TXT", File::Mode::output},
        {"SUB", File::Mode::input},         {"SUB", File::Mode::output},
        {"SUB", File::Mode::random},        {"Q:\\X.TXT", File::Mode::append},
        {"", File::Mode::random},
    };
    // Runs parallel to `failing`: entry i is the text for pair i, so the two lists must be changed
    // together.
    const char* texts[] = {"File not found",         "Path not found",
                           "Path/File access error", "Path/File access error",
                           "Path/File access error", "Disk not ready",
                           "Bad file name"};
    for (std::size_t i = 0; i < std::size(failing); ++i) {
        const auto& [path, mode] = failing[i];
        EXPECT_EQ(outcome([&, path = path, mode = mode] { File f(fs, path, mode); }), texts[i])
            << path;
    }
}

TEST_F(Files, OutputEmptiesAppendAddsRandomKeeps) {
    drive.write("LOG.TXT", "old\r\n");
    { File(fs, "log.txt", File::Mode::append).write("more\r\n"); }
    // The `File` above is a temporary that is destroyed at its semicolon, so it is closed before
    // the host side is read here.
    EXPECT_EQ(drive.read("LOG.TXT"), "old\r\nmore\r\n");
    { File(fs, "log.txt", File::Mode::random).writeAt(0, "OLD"); }
    // Random mode keeps the old content: writing 3 bytes at offset 0 changes those 3 and leaves
    // the other 8 of the 11 in place.
    EXPECT_EQ(drive.read("LOG.TXT"), "OLD\r\nmore\r\n");
    { File(fs, "log.txt", File::Mode::output).write("new"); }
    EXPECT_EQ(drive.read("LOG.TXT"), "new");
    { File(fs, "New.Txt", File::Mode::append).write("a"); }
    // Append creates a missing file, and the new name keeps the spelling it was given.
    EXPECT_EQ(drive.read("New.Txt"), "a");
}

TEST_F(Files, RecordsAreReadAndWrittenAtTheirOffset) {
    File f(fs, "HRY.DAT", File::Mode::random);
    EXPECT_EQ(f.length(), 0);
    // Writes the second record of an empty file first. Offsets 107 to 213 are filled, so the
    // length becomes 214 although nothing was written to the first 107 bytes.
    f.writeAt(107, std::string(107, 'b'));
    EXPECT_EQ(f.length(), 214) << "writing past the end extends the file";
    f.writeAt(0, std::string(107, 'a'));
    // The read crosses the record boundary: offsets 100 to 106 give seven a's and 107 to 109 give
    // three b's.
    EXPECT_EQ(f.readAt(100, 10), "aaaaaaabbb");
    // Only offsets 200 to 213 exist, so 14 of the 107 bytes asked for come back. Starting wholly
    // past the end gives an empty string and no error; only a negative offset is refused.
    EXPECT_EQ(f.readAt(200, 107), std::string(14, 'b')) << "fewer bytes at the end";
    EXPECT_EQ(f.readAt(500, 107), "");
    EXPECT_EQ(outcome([&] { (void)f.readAt(-1, 1); }), "Bad record number");
}

TEST_F(Files, ModesRefuseWhatTheyAreNotFor) {
    File input = open("x");
    EXPECT_EQ(outcome([&] { input.write("y"); }), "Bad file mode");
    EXPECT_EQ(outcome([&] { input.writeAt(0, "y"); }), "Bad file mode");
    File output(fs, "OUT.TXT", File::Mode::output);
    EXPECT_EQ(outcome([&] { (void)output.readLine(); }), "Bad file mode");
    EXPECT_EQ(outcome([&] { (void)output.readAt(0, 1); }), "Bad file mode");
    output.close();
    // A closed file is reported differently from an open one in the wrong mode.
    EXPECT_EQ(outcome([&] { output.write("y"); }), "Bad file name or number");
    // The moved-from object behaves like a closed file, while the new one carries on at the same
    // position: the refused writes consumed nothing, so "x" is still to be read.
    File moved = std::move(input);
    EXPECT_EQ(outcome([&] { (void)input.readLine(); }), "Bad file name or number");
    EXPECT_EQ(moved.readLine(), "x");
}

struct LinesCase {
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(Files, LinesEndAtCrLfLfOrCr) {
    // A line end closes a line and does not open another, so "one\r\ntwo\r\n" is two lines and
    // "\n\n" is two empty ones. CR LF counts as one end, and the last line needs none. The line of
    // 70000 characters must come back whole.
    const LinesCase cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\rthree\r\n\r\nlast", {"one", "two", "three", "", "last"}},
        {"\n\n", {"", ""}},
        {"cr at end\r", {"cr at end"}},
        {std::string(70000, 'x') + "\r\n", {std::string(70000, 'x')}},
    };
    for (const LinesCase& c : cases) {
        File f = open(c.bytes);
        std::vector<std::string> lines;
        // `atEnd` has to be true right after the last line end is consumed, or the loop would ask
        // for a line that does not exist.
        while (!f.atEnd()) {
            lines.push_back(f.readLine());
        }
        // Cuts the message to 40 characters, since one case holds 70000.
        EXPECT_EQ(lines, c.lines) << c.bytes.substr(0, 40);
        EXPECT_EQ(outcome([&] { (void)f.readLine(); }), "Input past end of file");
    }
}

TEST_F(Files, SeekAndWriteMoveTheSequentialPosition) {
    File f = open("first\r\nsecond\r\n", File::Mode::random);
    EXPECT_EQ(f.readLine(), "first");
    f.seek(0);
    // Overwrites offsets 0 to 4 and leaves the position at 5, in front of the old CR LF. The next
    // line read is therefore empty, and the one after it is "second".
    f.write("FIRST");
    EXPECT_EQ(f.readLine(), "");
    EXPECT_EQ(f.readLine(), "second");
    f.seek(2);
    // From offset 2 the rest of the line is "RST", the bytes just written and not the "rst" that
    // was there before.
    EXPECT_EQ(f.readLine(), "RST");
}

struct NumberCase {
    std::string bytes;
    std::vector<double> numbers;
};

TEST_F(Files, NumbersAreReadAsInputDoes) {
    // Blanks and line ends before a number are skipped, and a comma, a blank or a line end
    // finishes it. D works as an exponent letter, so "1D2" is 100. Text after the digits is
    // dropped with them: "12abc" gives 12, and "abc" gives 0 instead of an error.
    const NumberCase cases[] = {
        {"2", {2}},
        {" 2 ", {2}},
        {"2.0\r\n", {2}},
        {" 5 \r\n 12 \r\n", {5, 12}},
        {"\r\n\r\n  -3", {-3}},
        {"1,2 , 3\n4", {1, 2, 3, 4}},
        {"1 2", {1, 2}},
        {"+7.5E1", {75}},
        {"1D2", {100}},
        {"12abc", {12}},
        {"abc", {0}},
    };
    for (const NumberCase& c : cases) {
        File f = open(c.bytes);
        std::vector<double> numbers;
        // Reads exactly as many numbers as expected. The extra read afterwards must fail, which
        // proves that trailing blanks, line ends and letters were consumed along with the last
        // number.
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            numbers.push_back(f.readNumber());
        }
        EXPECT_EQ(numbers, c.numbers) << c.bytes;
        EXPECT_EQ(outcome([&] { (void)f.readNumber(); }), "Input past end of file") << c.bytes;
    }
}

struct ItemCase {
    std::string bytes;
    std::vector<std::string> items;
};

TEST_F(Files, ItemsEndAtACommaALineEndOrTheEnd) {
    // Blanks around an item are trimmed and those inside are kept. Quotes are removed and protect
    // a comma, so "x, y" is one item. Two commas in a row enclose an empty item.
    const ItemCase cases[] = {
        {"GAMES", {"GAMES"}},
        {"  MATHS ALGORITHMS  \r\nGAMES\r\n", {"MATHS ALGORITHMS", "GAMES"}},
        {"a,b\nc", {"a", "b", "c"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"a,,b", {"a", "", "b"}},
    };
    for (const ItemCase& c : cases) {
        File f = open(c.bytes);
        std::vector<std::string> items;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            items.push_back(f.readItem());
        }
        EXPECT_EQ(items, c.items) << c.bytes;
        EXPECT_EQ(outcome([&] { (void)f.readItem(); }), "Input past end of file") << c.bytes;
    }
}

TEST_F(Files, TruncateCutsOrExtendsAWritableFileOnly) {
    {
        File f = open("0123456789", File::Mode::random);
        f.truncate(4);
        EXPECT_EQ(f.length(), 4);
        EXPECT_EQ(f.readAt(0, 10), "0123");
        // Growing the file again fills it with zero bytes; the "45" that was cut off does not come
        // back.
        f.truncate(6);
        EXPECT_EQ(f.readAt(0, 10), std::string("0123\0\0", 6));
        EXPECT_EQ(outcome([&] { f.truncate(-1); }), "Bad record number");
    }
    // Writes the ten digits afresh, this time for a file open only for input, whose refused
    // truncation must leave them all.
    File input = open("0123456789");
    EXPECT_EQ(outcome([&] { input.truncate(2); }), "Bad file mode");
    EXPECT_EQ(drive.read("DATA.TXT"), "0123456789");
}

TEST_F(Files, NothingToReadInAnEmptyFile) {
    File f = open("");
    EXPECT_TRUE(f.atEnd());
    EXPECT_EQ(outcome([&] { (void)f.readItem(); }), "Input past end of file");
    EXPECT_EQ(outcome([&] { (void)f.readNumber(); }), "Input past end of file");
    EXPECT_EQ(outcome([&] { (void)f.readLine(); }), "Input past end of file");
}

// Whatever stands at a data file's name that is not a file fails at once, in every way the
// machine opens, reads or replaces files, and is left as it was.
TEST_F(Files, WhatIsNotAFileFailsAtOnceAndStaysAsItWas) {
    using Special = test::TempDrive::Special;
    const std::pair<Special, const char*> kinds[] = {
        {Special::fifo, "Device unavailable"},
        {Special::socket, "Device unavailable"},
        // A link is never followed, whatever it points to: this one, to the null device.
        {Special::device, "Path/File access error"},
        {Special::directory, "Path/File access error"},
    };
    // The lambdas hold `fs` by reference, so they act on whichever file system is assigned to it
    // in the loop below.
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"input", [&] { File(fs, "SKUPINY.CIT", File::Mode::input); }},
        {"output", [&] { File(fs, "SKUPINY.CIT", File::Mode::output); }},
        {"append", [&] { File(fs, "SKUPINY.CIT", File::Mode::append); }},
        {"random", [&] { File(fs, "SKUPINY.CIT", File::Mode::random); }},
        {"readAll", [&] { (void)fs.readAll("SKUPINY.CIT"); }},
        {"atomicReplace", [&] { fs.atomicReplace("SKUPINY.CIT", " 2 \r\n"); }},
    };
    for (const auto& [kind, text] : kinds) {
        // A fresh directory for each kind, so nothing from the previous round stands at the name.
        test::TempDrive place;
        place.makeSpecial("SKUPINY.CIT", kind);
        DriveMap map;
        map.set('C', place.root());
        fs = FileSystem(map, place.root());
        // `symlink_status` looks at the entry itself. `status` would follow the device link and
        // could not show that the link had been replaced.
        const auto type = std::filesystem::symlink_status(place / "SKUPINY.CIT").type();
        for (const auto& [use, operation] : uses) {
            EXPECT_EQ(outcome(operation), text) << use << " of " << static_cast<int>(kind);
            EXPECT_EQ(std::filesystem::symlink_status(place / "SKUPINY.CIT").type(), type) << use;
        }
    }
}

// A link planted at a data file's name is refused in every way the machine opens, reads or
// replaces files, and the file it points to, outside the directory, is neither read nor
// changed; a link to nothing makes no file either.
TEST_F(Files, ALinkAtTheNameIsNeverFollowed) {
    test::TempDrive elsewhere;
    elsewhere.write("diary.txt", "mine");
    const std::filesystem::path target = elsewhere / "diary.txt";
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"input", [&] { File(fs, "HRY.DAT", File::Mode::input); }},
        {"output", [&] { File(fs, "HRY.DAT", File::Mode::output).write("x"); }},
        {"append", [&] { File(fs, "HRY.DAT", File::Mode::append).write("x"); }},
        {"random", [&] { File(fs, "HRY.DAT", File::Mode::random).writeAt(0, "x"); }},
        {"readAll", [&] { (void)fs.readAll("HRY.DAT"); }},
        {"atomicReplace", [&] { fs.atomicReplace("HRY.DAT", "x"); }},
    };
    // Goes once with a link to an existing file and once with a link to nothing, since a create
    // through the second would make the missing file.
    for (const std::filesystem::path& pointsTo : {target, elsewhere / "none.txt"}) {
        // Removes the link and not its target; in the first round there is nothing to remove,
        // which is no error.
        std::filesystem::remove(drive / "hry.dat");
        std::filesystem::create_symlink(pointsTo, drive / "hry.dat");
        for (const auto& [use, operation] : uses) {
            EXPECT_EQ(outcome(operation), "Path/File access error") << use << " " << pointsTo;
            EXPECT_TRUE(std::filesystem::is_symlink(drive / "hry.dat")) << use;
        }
    }
    EXPECT_EQ(elsewhere.read("diary.txt"), "mine");
    EXPECT_FALSE(elsewhere.exists("none.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.root()), {}), 1)
        << "no temporary is left beside the link";
}

TEST_F(Files, AFifoThatSomeoneReadsGetsNothingWritten) {
    drive.makeSpecial("HRY.IDX", test::TempDrive::Special::fifo);
    // `O_NONBLOCK` lets the open return although nobody writes yet. With a reader present, opening
    // the FIFO for writing would succeed, so the refusal below has to come from what the entry is.
    const int reader = ::open((drive / "HRY.IDX").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    for (File::Mode mode : {File::Mode::output, File::Mode::append, File::Mode::random}) {
        EXPECT_EQ(outcome([&] { File(fs, "HRY.IDX", mode).write(" 1 \r\n"); }),
                  "Device unavailable");
    }
    char byte = 0;
    // The result is 0 with no writer and -1 with one that has sent nothing; 1 would mean a byte
    // got through.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the reader";
    ::close(reader);
}

TEST_F(Files, ARandomFileTheHostLetsUsOnlyReadServesItsRecords) {
    if (test::runningAsRoot()) {
        GTEST_SKIP() << "root writes every file";
    }
    drive.write("HRY.DAT", "record");
    std::filesystem::permissions(drive / "HRY.DAT", std::filesystem::perms::owner_read);
    // Random mode asks for both reading and writing, yet the open must succeed on a read-only
    // file. The refusal comes only when something is written, and as a permission error, not as a
    // wrong mode.
    File f(fs, "HRY.DAT", File::Mode::random);
    EXPECT_EQ(f.readAt(0, 6), "record");
    EXPECT_EQ(outcome([&] { f.writeAt(0, "x"); }), "Permission denied");
    // Output mode has to empty the file, so here the open itself already fails.
    EXPECT_EQ(outcome([&] { File(fs, "HRY.DAT", File::Mode::output); }), "Permission denied");
}

}  // namespace
}  // namespace dos
