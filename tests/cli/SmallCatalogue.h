#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dos/FileSystem.h"
#include "tests/archivers/Sandbox.h"
#include "tests/support/HelperDirectory.h"

namespace cli::testing {

// A fresh installation's files in C:\MORAK of a sandbox, and two groups with entries: GAMES
// (HRY) with GUESS.C, HANOI.PAS and a removed GONE.C, TEXT with PROCES.C ("Řízení procesů");
// their counters agree and their archives hold exactly their files. The whole catalogue, with
// C:\PKZIP.EXE, C:\PKUNZIP.EXE and C:\UKAZ.EXE linked to the build tree's archivers, and the
// program as installed, whose helpers a test may replace with stand-ins.
class SmallCatalogue {
public:
    SmallCatalogue();

    [[nodiscard]] std::filesystem::path path(const std::string& name) const { return dir_ / name; }
    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
    [[nodiscard]] dos::FileSystem fileSystem() const;
    void write(const std::string& name, const std::string& bytes) const;
    [[nodiscard]] std::string read(const std::string& name) const;
    // The program as installed, run in the catalogue directory.
    [[nodiscard]] archivers::testing::ToolRun morak(const std::vector<std::string>& args) const;

    archivers::testing::Sandbox sandbox;
    support::ProgramCopy installed;

    static inline const std::string guess = "/* guess */\nint main(void) { return rand(); }\n";
    static inline const std::string hanoi = "program Hanoi;\r\n  { quokka }\r\nend.\r\n";
    static inline const std::string proces = "/* řízení procesů */\nquokka\n";

private:
    std::filesystem::path dir_;
};

}  // namespace cli::testing
