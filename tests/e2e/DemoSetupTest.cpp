#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/e2e/Run.h"
#include "tests/e2e/TempDir.h"

namespace e2e {
namespace {

namespace fsys = std::filesystem;

// What an installation made by the setup script holds: each file of C:\MORAK by its bytes, an
// archive by its members' names, and where each archiver link on C: leads.
std::map<std::string, std::string> Installation(const fsys::path& dest) {
    std::map<std::string, std::string> held;
    const fsys::path drive = dest / "drive_c";
    for (const auto& entry : fsys::directory_iterator(drive / "MORAK")) {
        const fsys::path& file = entry.path();
        if (file.extension() == ".ZIP") {
            held[file.filename()] = runProgram({UKAZ_BINARY, file.string()}, {}).output;
        } else {
            std::ifstream in(file, std::ios::binary);
            held[file.filename()] = {std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
        }
    }
    for (const char* link : {"PKZIP.EXE", "PKUNZIP.EXE", "UKAZ.EXE"}) {
        held[link] = fsys::canonical(drive / link).string();
    }
    return held;
}

// The directory and the helpers given relative to the working directory make the installation
// that they make given from '/'.
TEST(DemoSetup, RelativePathsMakeTheSameInstallation) {
    const TempDir temp;
    const fsys::path work = temp.path() / "work";
    fsys::create_directories(work);
    const RunResult absolute =
        runProgram({"bash", MORAK_SETUP_SCRIPT, (temp.path() / "abs").string()},
                   {pathVariable(), "MORAK_HELPERS=" + std::string(MORAK_HELPERS_DIR)});
    ASSERT_EQ(absolute.status, 0) << absolute.output;
    const std::string helpers = fsys::relative(MORAK_HELPERS_DIR, work).string();
    const RunResult relative = runProgram({"bash", "-c", "cd \"$1\" && exec bash \"$2\" ../rel",
                                           "setup", work.string(), MORAK_SETUP_SCRIPT},
                                          {pathVariable(), "MORAK_HELPERS=" + helpers});
    ASSERT_EQ(relative.status, 0) << relative.output;
    const std::map<std::string, std::string> made = Installation(temp.path() / "rel");
    EXPECT_EQ(made, Installation(temp.path() / "abs"));
    EXPECT_EQ(made.at("HRY.ZIP"), "HANOI.PAS\nGUESS.C\n");
    EXPECT_EQ(made.at("UKAZ.EXE"),
              fsys::canonical(fsys::path(MORAK_HELPERS_DIR) / "ukaz").string());
}

}  // namespace
}  // namespace e2e
