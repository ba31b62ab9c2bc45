#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fsys = std::filesystem;

// Which folder may include which: the layers of the program, lowest first. A folder may use
// its own headers and those of the folders named here, nothing above it: the DOS machine's code
// pages under the screen and the keys, the console on those, the terminal and the forms on the
// console, the file system and the command shell knowing nothing of the screen; the catalogue
// on the DOS machine and the forms; the windows on the catalogue; the shell over everything;
// the fuzz targets on the parsers they feed.
// The build holds the same rule (each library shows only its own folder); this test says it
// once, in one table, and names the file that breaks it.
const std::map<std::string, std::set<std::string>>& Layers() {
    static const std::map<std::string, std::set<std::string>> layers = {
        {"ui/codepage", {}},
        {"ui/screen", {"ui/codepage"}},
        {"ui/input", {"ui/codepage"}},
        {"ui/dos", {"ui/codepage"}},
        {"ui/console", {"ui/codepage", "ui/screen", "ui/input"}},
        {"ui/terminal", {"ui/codepage", "ui/screen", "ui/input", "ui/console", "ui/dos"}},
        {"ui/forms", {"ui/codepage", "ui/screen", "ui/input", "ui/console"}},
        {"ui/dosforms",
         {"ui/codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "ui/dos"}},
        {"archivers", {"ui/codepage", "ui/dos"}},
        {"names", {}},
        {"catalog",
         {"ui/codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "ui/dos",
          "ui/dosforms"}},
        {"search", {"ui/codepage", "ui/dos", "archivers", "catalog"}},
        {"cli", {"ui/codepage", "ui/dos", "archivers", "catalog", "search"}},
        {"viewer",
         {"ui/codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "ui/dos", "ui/dosforms",
          "catalog"}},
        {"controlpanel",
         {"ui/codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "ui/dos", "ui/dosforms",
          "names"}},
        {"files",
         {"ui/codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "ui/dos", "ui/dosforms",
          "names", "catalog", "search", "viewer"}},
        {"shell",
         {"ui/codepage", "ui/screen", "ui/input", "ui/console", "ui/terminal", "ui/forms", "ui/dos",
          "ui/dosforms", "names", "catalog", "search", "cli", "viewer", "files", "controlpanel"}},
        {"fuzz", {"ui/codepage", "ui/input", "ui/dos", "archivers", "catalog", "cli"}},
    };
    return layers;
}

// "ui/forms/Window.h" is of ui/forms, "catalog/AddFile.h" of catalog.
std::string FolderOf(const std::string& path) {
    const std::size_t first = path.find('/');
    if (first == std::string::npos) {
        return {};
    }
    if (path.compare(0, first, "ui") != 0) {
        return path.substr(0, first);
    }
    const std::size_t second = path.find('/', first + 1);
    return second == std::string::npos ? std::string() : path.substr(0, second);
}

struct Include {
    std::string file;  // relative to the tree
    int line = 0;
    std::string header;
};

std::vector<Include> IncludesOf(const fsys::path& top, const fsys::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    int number = 0;
    std::smatch match;
    while (std::getline(in, text)) {
        ++number;
        if (std::regex_search(text, match, include)) {
            found.push_back({fsys::relative(file, top).string(), number, match[1]});
        }
    }
    return found;
}

std::vector<Include> IncludesOfTheProgram() {
    const fsys::path top = MORAK_SOURCE_DIR;
    std::vector<Include> all;
    for (const auto& [folder, allowed] : Layers()) {
        for (const auto& entry : fsys::directory_iterator(top / folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() &&
                (extension == ".h" || extension == ".cpp" || extension == ".inc")) {
                const std::vector<Include> of = IncludesOf(top, entry.path());
                all.insert(all.end(), of.begin(), of.end());
            }
        }
    }
    return all;
}

TEST(IncludeLayers, NoFolderIncludesOneItDoesNotBuildOn) {
    const std::vector<Include> includes = IncludesOfTheProgram();
    ASSERT_GT(includes.size(), 500u);  // the tree was read
    for (const Include& include : includes) {
        const std::string from = FolderOf(include.file);
        const std::string to = FolderOf(include.header);
        const std::set<std::string>& allowed = Layers().at(from);
        EXPECT_TRUE(to == from || allowed.count(to) != 0)
            << include.file << ":" << include.line << " includes " << include.header << " ("
            << (to.empty() ? "no folder of the tree" : to) << ", which " << from
            << " does not build on)";
    }
}

// A folder of sources that the table does not name would escape the rule unseen.
TEST(IncludeLayers, EveryFolderOfTheProgramIsInTheTable) {
    const fsys::path top = MORAK_SOURCE_DIR;
    const std::set<std::string> outside = {".git",  ".ci",     "build", "tests",
                                           "bench", "scripts", "doc",   "install"};
    for (const auto& entry : fsys::recursive_directory_iterator(top)) {
        const std::string relative = fsys::relative(entry.path(), top).string();
        const std::string first = relative.substr(0, relative.find('/'));
        if (outside.count(first) != 0 || first.starts_with("build") || !entry.is_regular_file() ||
            entry.path().extension() != ".cpp") {
            continue;
        }
        EXPECT_EQ(Layers().count(fsys::relative(entry.path().parent_path(), top).string()), 1u)
            << relative << " lies in a folder that the table of layers does not name";
    }
}

}  // namespace
