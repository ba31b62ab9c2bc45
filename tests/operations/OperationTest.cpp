/*
 * Sets up a group with two filed entries and drives the whole program over it from queued input.
 * Answers, typed fields and screen checks go into the terminal's queue first; openGroup and
 * addFile then call run, which works through them. A test therefore queues its answers before the
 * call that brings up the boxes. What the queued checks see lands in boxes or in the caller's
 * string, to be compared after the run.
 */
#include "tests/operations/OperationTest.h"

#include <algorithm>
#include <fstream>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "operations/AddFile.h"
#include "tests/operations/ArchiveContents.h"
#include "tests/ui/forms/FormsTestSupport.h"
#include "ui/forms/ListBox.h"

namespace catalog::testing {

namespace fsys = std::filesystem;

std::string Record(const std::string& description, const std::string& author,
                   const std::string& fileName, const std::string& date,
                   const std::string& language, const std::string& origin) {
    return CatalogueRecord{description, author, fileName, date, language, origin}.toBytes();
}

// The paths are macros set by the build. A name other than the first two gets the path of ukaz.
std::string OperationTest::realArchiver(std::string_view name) {
    if (name == "pkzip") {
        return PKZIP_PATH;
    }
    return name == "pkunzip" ? PKUNZIP_PATH : UKAZ_PATH;
}

void OperationTest::SetUp() {
    ProgramTest::SetUp();
    writeFile("HRY.DAT", hanoi + guess);
    writeFile("HRY.IDX", " 2 \r\n");
    writeOnDrive("SEED\\HANOI.PAS", "program Hanoi;\r\nend.\r\n");
    writeOnDrive("SEED\\GUESS.C", "int main(void) { return 0; }\r\n");
    // The real archiver adds the files in the order of their records, and the member check below
    // relies on that order.
    for (const char* seed : {"C:\\SEED\\HANOI.PAS", "C:\\SEED\\GUESS.C"}) {
        ASSERT_TRUE(RunAdd(*fs, helpers(), "HRY", seed).ok()) << seed;
    }
    seededArchive = readFile("HRY.ZIP");
    ASSERT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "GUESS.C"}));
}

void OperationTest::TearDown() {
    // picker points at a window of morak, so it is dropped before the base class tears the program
    // down.
    picker = nullptr;
    ProgramTest::TearDown();
}

// The group's line must equal the text exactly; without a match, Enter acts on the line already
// selected. A line outside the list, such as -1, leaves the files window's selection alone. A
// failed assertion here ends this helper, not the calling test.
void OperationTest::openGroup(const std::string& group, int line) {
    start();
    picker = &morak->FrmLokalita;
    const ui::ListBox& groups = morak->frmSkupiny.List1;
    for (int i = 0; i < groups.ListCount(); ++i) {
        if (groups.List(i) == group) {
            morak->frmSkupiny.List1.setListIndex(i);
        }
    }
    term.key(ui::Key::enter);
    run();
    ASSERT_TRUE(morak->frmSoubory.visible());
    if (line >= 0 && line < morak->frmSoubory.List1.ListCount()) {
        morak->frmSoubory.List1.setListIndex(line);
    }
}

void OperationTest::answer(const std::string& text, const std::string& title, ui::Key key) {
    // Text and title are captured by value because the check runs after this function has
    // returned.
    term.then([this, text, title] {
        const int row = ui::testing::rowHolding(term, text);
        bool titled = false;
        // Looks for the title in up to four rows above the text: for row 12, rows 8 to 11. With no
        // such text, row is negative and the loop is skipped.
        for (int r = std::max(0, row - 4); row > 0 && r < row; ++r) {
            titled = titled || term.text(r).find(title) != std::string::npos;
        }
        // A mismatch is stored with the screen dump, so comparing boxes shows what was there
        // instead. The key is queued either way.
        boxes.push_back(row < 0  ? "no box \"" + text + "\" on\n" + term.dump()
                        : titled ? title + ": " + text
                                 : "no title \"" + title + "\" above \"" + text + "\" on\n" +
                                       term.dump());
    });
    term.key(key);
}

void OperationTest::noteRowBelow(const std::string& text, std::string& row) {
    // row is captured by reference, so the caller's string must outlive the run. Queue this before
    // the answer whose key closes the box.
    term.then([this, text, &row] {
        const int at = ui::testing::rowHolding(term, text);
        row = at < 0 ? term.dump() : term.text(at + 1);
    });
}

void OperationTest::typeHeader(std::initializer_list<std::string_view> fields) {
    for (std::string_view field : fields) {
        term.type(field).key(ui::Key::enter);
    }
}

// Needs openGroup first, which sets picker.
void OperationTest::addFile(std::string_view path, std::string_view name) {
    morak->frmSoubory.hide();
    morak->frmSkupiny.hide();
    picker->show();
    morak->FrmLokalita.FileChosen(std::string(path), std::string(name));
    run();
}

fsys::path OperationTest::onDrive(std::string_view relative) const {
    std::string path(relative);
    std::replace(path.begin(), path.end(), '\\', '/');
    // "SRC\\TETRIS.C" becomes SRC/TETRIS.C below root. A leading backslash would make the path
    // absolute and discard root.
    return root / path;
}

void OperationTest::writeOnDrive(std::string_view relative, std::string_view bytes) const {
    const fsys::path path = onDrive(relative);
    fsys::create_directories(path.parent_path());
    // Binary mode keeps line ends as given, and the temporary stream closes the file before the
    // function returns.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void OperationTest::writeScript(std::string_view name, std::string_view body) const {
    helperDir.standIn(name, body);
}

std::vector<std::string> OperationTest::members(std::string_view archive) const {
    // An archive that cannot be listed yields this one marker, so it is not mistaken for an empty
    // one.
    return MemberNames(hostPath(archive)).value_or(std::vector<std::string>{"(does not open)"});
}

std::vector<std::string> OperationTest::listed() const {
    std::vector<std::string> lines;
    const ui::ListBox& list = morak->frmSoubory.List1;
    for (int i = 0; i < list.ListCount(); ++i) {
        lines.push_back(list.List(i));
    }
    return lines;
}

}  // namespace catalog::testing
