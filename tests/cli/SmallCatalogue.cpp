/*
 * Builds a small working catalogue on disk, with two groups, HRY and TEXT, and lets tests read,
 * change and run the program on it. The constructor makes the directory first, because the later
 * steps copy and write into it. The other methods start from that finished state.
 */
#include "tests/cli/SmallCatalogue.h"

#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/support/Records.h"

namespace cli::testing {

using archivers::testing::Member;
using support::Record852;

// dir_ is computed from sandbox.c(), so sandbox must be declared before it in the class.
SmallCatalogue::SmallCatalogue() : dir_(sandbox.c() / "MORAK") {
    std::filesystem::create_directory(dir_);
    std::filesystem::create_symlink(archivers::testing::pkzip(), sandbox.c() / "PKZIP.EXE");
    std::filesystem::create_symlink(archivers::testing::pkunzip(), sandbox.c() / "PKUNZIP.EXE");
    std::filesystem::create_symlink(archivers::testing::ukaz(), sandbox.c() / "UKAZ.EXE");
    // Copies the top level alone: the iterator does not descend, and subdirectories are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(MORAK_INSTALL_DIR)) {
        if (entry.is_regular_file()) {
            std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename());
        }
    }
    // Three records but two archive members: the middle record, all @@@@@@ except for GONE.C, has
    // no member in HRY.ZIP yet still counts in HRY.IDX, which therefore says 3.
    write("HRY.DAT", Record852("Guess the number", "M. Novak", "GUESS.C") +
                         Record852("@@@@@@", "@@@@@@", "GONE.C", "@@@@@@", "@@@@@@", "@@@@@@") +
                         Record852("Towers of Hanoi", "Morak Software Works", "HANOI.PAS",
                                   "1997-04-03", "Pascal"));
    write("HRY.IDX", " 3 \r\n");
    archivers::testing::writeArchive(path("HRY.ZIP"),
                                     {Member("GUESS.C", guess), Member("HANOI.PAS", hanoi)});
    write("TEXT.DAT", Record852("Řízení procesů", "Jan Dvořák", "PROCES.C", "1999-12-31"));
    write("TEXT.IDX", " 1 \r\n");
    archivers::testing::writeArchive(path("TEXT.ZIP"), {Member("PROCES.C", proces)});
}

dos::FileSystem SmallCatalogue::fileSystem() const {
    dos::DriveMap drives;
    drives.set('C', sandbox.c());
    return dos::FileSystem(drives, dir_);
}

// Const because only the disk changes, so a test can alter files through a const SmallCatalogue.
void SmallCatalogue::write(const std::string& name, const std::string& bytes) const {
    archivers::testing::writeFile(path(name), bytes);
}

archivers::testing::ToolRun SmallCatalogue::morak(const std::vector<std::string>& args) const {
    archivers::testing::RunOptions options;
    options.cwd = dir_;
    return sandbox.run(installed.program().string(), args, options);
}

std::string SmallCatalogue::read(const std::string& name) const {
    return archivers::testing::readFile(path(name));
}

}  // namespace cli::testing
