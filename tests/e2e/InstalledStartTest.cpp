#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/Run.h"
#include "tests/e2e/TempDir.h"
#include "tests/e2e/TmuxSession.h"

namespace e2e {
namespace {

namespace fsys = std::filesystem;

// Binary, so that line ends are compared as they are; a file that can't be opened reads as an
// empty string.
std::string contents(const fsys::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of its statement, so the bytes are written out
// before a program is started.
void writeFile(const fsys::path& file, const std::string& bytes) {
    fsys::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// What the pane shows above the first blank row, its rows joined: a line the program wrote
// before its screen, wrapped as the terminal wraps it.
std::string textBeforeTheScreen(TmuxSession& tmux) {
    std::string text;
    for (const std::string& row : tmux.text()) {
        if (row.empty()) {
            break;
        }
        // No separator: a long path that the terminal broke across rows becomes one line again.
        text += row;
    }
    return text;
}

// MORAK as `cmake --install` puts it into a temporary prefix (once for the test program), and
// a new user's home for each test: no drive mapping unless the test gives one.
class InstalledMorak : public ::testing::Test {
protected:
    // GoogleTest runs this for each suite built on the class, so InstalledMorak and FirstStart
    // each install anew. prefix() needs prefix_ set first.
    static void SetUpTestSuite() {
        prefix_ = std::make_unique<TempDir>();
        const RunResult installed = runProgram(
            {MORAK_CMAKE_COMMAND, "--install", MORAK_BUILD_DIR, "--prefix", prefix().string()},
            {pathVariable()});
        // Kept, not asserted here: SetUp fails every test with the output of cmake. Empty means
        // success.
        installResult_ = installed.status == 0 ? "" : installed.output;
    }
    static void TearDownTestSuite() { prefix_.reset(); }

    void SetUp() override {
        ASSERT_EQ(installResult_, "") << "cmake --install failed";
        home_ = temp_.path() / "home";
        fsys::create_directories(work());
    }

    // Valid only from SetUpTestSuite to TearDownTestSuite, as it dereferences prefix_.
    [[nodiscard]] static fsys::path prefix() { return prefix_->path(); }
    [[nodiscard]] static fsys::path program() { return prefix() / "bin" / "morak"; }
    [[nodiscard]] static fsys::path helper(const char* name) {
        return prefix() / "libexec/morak" / name;
    }
    [[nodiscard]] const fsys::path& home() const { return home_; }
    [[nodiscard]] fsys::path work() const { return home_ / "work"; }
    // Only a path: neither SetUp nor start() creates it, so a test can see whether the program
    // does.
    [[nodiscard]] fsys::path dataHome() const { return home_ / "data"; }

    // The installed program in a terminal, in the working directory, with HOME (and the given
    // variables) set.
    TmuxSession& start(std::vector<std::pair<std::string, std::string>> environment,
                       std::vector<std::string> arguments = {}) {
        environment.emplace_back("HOME", home_.string());
        TmuxOptions options;
        options.command = {program().string()};
        options.command.insert(options.command.end(), arguments.begin(), arguments.end());
        options.environment = std::move(environment);
        options.workingDirectory = work().string();
        // A second start replaces the session and leaves the reference from the first one
        // dangling.
        session_ = std::make_unique<TmuxSession>(options);
        return *session_;
    }
    // A drive C holding the archiver links, as an installation has it.
    void linkArchivers(const fsys::path& drive) const {
        fsys::create_directories(drive);
        for (const auto& [link, archiver] :
             {std::pair{"PKZIP.EXE", "pkzip"}, {"PKUNZIP.EXE", "pkunzip"}, {"UKAZ.EXE", "ukaz"}}) {
            // Throws if the link exists, so a drive can be prepared only once per test.
            fsys::create_symlink(helper(archiver), drive / link);
        }
    }

private:
    static inline std::unique_ptr<TempDir> prefix_;
    static inline std::string installResult_;
    TempDir temp_;
    fsys::path home_;
    // Declared last, so destroyed first: the session goes before temp_, which holds its home.
    std::unique_ptr<TmuxSession> session_;
};

bool isExecutable(const fsys::path& file) {
    return fsys::is_regular_file(file) &&
           (fsys::status(file).permissions() & fsys::perms::owner_exec) != fsys::perms::none;
}

// morak alone is a command; the archivers are its helpers, out of the users' PATH.
TEST_F(InstalledMorak, InstallPutsTheProgramsTheFilesAndTheManualInPlace) {
    EXPECT_TRUE(isExecutable(program()));
    for (const char* name : {"pkzip", "pkunzip", "ukaz"}) {
        EXPECT_TRUE(isExecutable(helper(name))) << name;
    }
    EXPECT_EQ(std::distance(fsys::directory_iterator(prefix() / "bin"), fsys::directory_iterator()),
              1);
    std::size_t files = 0;
    for (const fsys::directory_entry& entry : fsys::directory_iterator(MORAK_INSTALL_DIR)) {
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_EQ(contents(prefix() / "share/morak" / entry.path().filename()),
                      contents(entry.path()))
                << entry.path().filename();
        }
    }
    // The loop finds a missing or changed file, the count one too many: a sample beside n files
    // would give n + 1.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(
                  fsys::directory_iterator(prefix() / "share/morak"), fsys::directory_iterator())),
              files)
        << "the files of a fresh installation and nothing else: no samples";
    const fsys::path manual = prefix() / "share/man/man1/morak.1.gz";
    const RunResult unpacked = runProgram({"gzip", "-dc", manual.string()}, {pathVariable()});
    EXPECT_EQ(unpacked.status, 0);
    EXPECT_EQ(unpacked.output, contents(MORAK_SOURCE_DIR "/doc/morak.1"));
    const RunResult groff =
        runProgram({"groff", "-man", "-Tutf8", "-ww", "-z", MORAK_SOURCE_DIR "/doc/morak.1"},
                   {pathVariable()});
    // -z drops the formatted text and -ww asks for all warnings, so any output is a complaint. A
    // status of -1 leaves the check out.
    if (groff.status != -1) {
        EXPECT_EQ(groff.status, 0);
        EXPECT_EQ(groff.output, "") << "the manual page formats without a warning";
    }
}

// The manual page read as man reads it under the C locale (an ASCII terminal): no troff
// warning, and a letter that terminal lacks reads as its plain letter.
TEST(ManualPage, ReadsInTheCLocaleWithoutAWarning) {
    const RunResult man =
        runProgram({"man", "--warnings", "-l", MORAK_SOURCE_DIR "/doc/morak.1"},
                   {pathVariable(), "LC_ALL=C", "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
    if (man.status == -1) {
        GTEST_SKIP() << "man is not installed";
    }
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.output.find("warning"), std::string::npos) << man.output;
    std::string words;  // the text with its runs of blanks as one
    for (const char c : man.output) {
        if (c != ' ' || !words.ends_with(' ')) {
            words += c;
        }
    }
    EXPECT_NE(words.find("rizeni finds Rizeni."), std::string::npos) << man.output;
}

// The text of a field in Debian's copyright format as it reads: the continuation lines without
// their leading blank, "." for an empty line.
std::string unfolded(const std::string& field) {
    std::istringstream lines(field);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        // " ." becomes an empty line and " Permission" becomes "Permission". substr(1) throws on a
        // line without even the blank, so the field may hold no truly empty line.
        text += (line == " ." ? "" : line.substr(1)) + "\n";
    }
    return text;
}

// The copyright file in Debian's format carries the licence of LICENSE word for word.
TEST_F(InstalledMorak, TheCopyrightFileCarriesTheLicence) {
    const std::string licence = contents(MORAK_SOURCE_DIR "/LICENSE");
    ASSERT_TRUE(licence.starts_with("MIT License\n\nCopyright (c) 2026 MORAK authors\n\n"));
    const std::string copyright = contents(prefix() / "share/doc/morak/copyright");
    EXPECT_NE(copyright.find("\nCopyright: 2026 MORAK authors\n"), std::string::npos) << copyright;
    const std::string field = "\nLicense: Expat\n";
    const std::size_t at = copyright.find(field);
    ASSERT_NE(at, std::string::npos) << copyright;
    EXPECT_EQ(unfolded(copyright.substr(at + field.size())),
              licence.substr(licence.find("Permission")));
}

TEST_F(InstalledMorak, HelpAndVersionPrintAndExitZero) {
    const std::vector<std::string> environment = {pathVariable(), "HOME=" + home().string()};
    const RunResult help = runProgram({program().string(), "--help"}, environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("usage: morak [--drive X=DIR]...\n")) << help.output;
    for (const char* wanted : {"--drive X=DIR", "--version", "MORAK_DRIVE_X", "MORAK_PATH",
                               "XDG_DATA_HOME", "SKUPINY.CIT", "C:\\MORAK", "C:\\UKAZ.EXE"}) {
        EXPECT_NE(help.output.find(wanted), std::string::npos) << wanted;
    }
    const RunResult version = runProgram({program().string(), "--version"}, environment);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output,
              "morak 1.0\nCopyright (c) 2026 MORAK authors\n"
              "MIT License. This is free software; there is NO WARRANTY.\n");
    const RunResult wrong = runProgram({program().string(), "--colour"}, environment);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.output, "morak: unknown option '--colour'\nTry 'morak --help'.\n");
    // Without XDG_DATA_HOME a new installation goes under HOME/.local/share, so a run that went on
    // to a normal start would show here.
    EXPECT_FALSE(fsys::exists(home() / ".local")) << "nothing is installed by them";
}

struct FirstStartCase {
    const char* what;
    bool dataHomeSet;    // XDG_DATA_HOME given, else HOME/.local/share
    bool installed;      // C:\MORAK exists already (its list: "ALREADY THERE")
    bool catalogueHere;  // SKUPINY.CIT in the working directory ("RIGHT HERE")
    enum class Mapping { none, variable, option } mapping;
    const char* firstGroup;  // the first line of the group list
    bool made;               // a new installation is made and said
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its description
// instead of its bytes.
void PrintTo(const FirstStartCase& c, std::ostream* os) {
    *os << c.what;
}

// WithParamInterface rather than TestWithParam, because InstalledMorak already derives from Test.
class FirstStart : public InstalledMorak, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStart, FindsTheCatalogue) {
    const FirstStartCase& c = GetParam();
    const fsys::path data = c.dataHomeSet ? dataHome() : home() / ".local/share";
    const fsys::path driveC = data / "morak/drive_c";
    std::vector<std::pair<std::string, std::string>> environment;
    if (c.dataHomeSet) {
        environment.emplace_back("XDG_DATA_HOME", dataHome().string());
    }
    if (c.installed) {
        linkArchivers(driveC);
        writeFile(driveC / "MORAK/SKUPINY.CIT", "ALREADY THERE\r\n");
    }
    if (c.catalogueHere) {
        writeFile(work() / "SKUPINY.CIT", "RIGHT HERE\r\n");
    }
    const fsys::path mapped = home() / "mapped";
    std::vector<std::string> arguments;
    if (c.mapping != FirstStartCase::Mapping::none) {
        // The mapped drive has the archivers but no MORAK directory, so the program gets past
        // their check and then reports that the CIT file is missing.
        linkArchivers(mapped);
        if (c.mapping == FirstStartCase::Mapping::variable) {
            environment.emplace_back("MORAK_DRIVE_C", mapped.string());
        } else {
            arguments = {"--drive", "C=" + mapped.string()};
        }
    }

    TmuxSession& tmux = start(environment, arguments);
    // Offset 21 counts from zero, so the name must begin in column 22, where the list does; a
    // match elsewhere in the row won't do. "CIT file not found" is expected in the same place.
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.row(4).substr(0, 40).find(c.firstGroup) == 21; },
                               std::string("the first group ") + c.firstGroup));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
    const std::string notice =
        "morak: made a new installation in " + (driveC / "MORAK").string() + " (C:\\MORAK)";
    EXPECT_EQ(textBeforeTheScreen(tmux), c.made ? notice : "") << tmux.dump();
    // With a mapping neither holds, so this also proves that no default installation was made
    // beside the mapped drive.
    EXPECT_EQ(fsys::exists(driveC / "MORAK"), c.made || c.installed);
    if (c.made || c.installed) {
        // For a made installation the link is the program's work; for an existing one it is the
        // test's own, still unchanged.
        EXPECT_EQ(fsys::read_symlink(driveC / "UKAZ.EXE"), helper("ukaz"));
    }
}

// The fourth case has an installation as well as a catalogue in the working directory, and the
// latter wins. The last two give a mapping without an installation and expect an error text, not a
// new installation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstStart,
    ::testing::Values(FirstStartCase{"no mapping, no catalogue, no installation", true, false,
                                     false, FirstStartCase::Mapping::none, "ANSI", true},
                      FirstStartCase{"the same with HOME alone", false, false, false,
                                     FirstStartCase::Mapping::none, "ANSI", true},
                      FirstStartCase{"no mapping, no catalogue, an installation", true, true, false,
                                     FirstStartCase::Mapping::none, "ALREADY THERE", false},
                      FirstStartCase{"a catalogue in the working directory", true, true, true,
                                     FirstStartCase::Mapping::none, "RIGHT HERE", false},
                      FirstStartCase{"a drive variable", true, false, false,
                                     FirstStartCase::Mapping::variable, "CIT file not found",
                                     false},
                      FirstStartCase{"a drive option", true, false, false,
                                     FirstStartCase::Mapping::option, "CIT file not found",
                                     false}));

// The program works in C:\MORAK of the new installation: opening a group there makes its
// record file there, and the second start finds the installation without a word.
TEST_F(InstalledMorak, AFreshInstallationIsWhereTheProgramWorks) {
    const fsys::path catalogue = dataHome() / "morak/drive_c/MORAK";
    {
        TmuxSession& tmux = start({{"XDG_DATA_HOME", dataHome().string()}});
        ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
        tmux.type("G");
        tmux.keys({"Enter"});
        ASSERT_TRUE(tmux.waitForText("Filename"));
        tmux.keys({"Escape"});
        ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
        tmux.keys({"Escape"});
        ASSERT_TRUE(tmux.waitForEnd());
        EXPECT_TRUE(fsys::exists(catalogue / "HRY.DAT"));
        // The program is started in work(), so a file named without its directory would land here.
        EXPECT_FALSE(fsys::exists(work() / "HRY.DAT"));
        EXPECT_FALSE(fsys::exists(catalogue / "HRY.ZIP")) << "no sample entries";
    }
    // The same XDG_DATA_HOME as before, so this run meets what the first one made; the notice must
    // not come again.
    TmuxSession& again = start({{"XDG_DATA_HOME", dataHome().string()}});
    ASSERT_TRUE(again.waitForText("<KeyPress>"));
    again.keys({"Escape"});
    ASSERT_TRUE(again.waitForEnd());
    EXPECT_EQ(textBeforeTheScreen(again), "");
}

// The user's own files are a drive away in Add new: H: is the home directory.
TEST_F(InstalledMorak, TheHomeDirectoryIsDriveHInAddNew) {
    writeFile(home() / "src/HELLO.C", "int main(void) { return 0; }\n");
    TmuxSession& tmux = start({{"XDG_DATA_HOME", dataHome().string()}});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.type("G");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Tab", "Enter"});  // Add new
    ASSERT_TRUE(tmux.waitForText("File to be added to MORAK:"));
    tmux.keys({"Tab"});
    tmux.type("h");  // Drive1: the drive of that letter
    ASSERT_TRUE(tmux.waitForText("H: [home]"));
    EXPECT_TRUE(tmux.waitForText(" src"));
    tmux.keys({"BTab", "Down", "Down", "Enter"});  // data, src
    ASSERT_TRUE(tmux.waitForText("HELLO.C"));
    EXPECT_TRUE(tmux.waitForText(" src\\"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

}  // namespace
}  // namespace e2e
