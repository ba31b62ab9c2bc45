#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "tests/tree/IncludeDirectives.h"

namespace {

namespace fsys = std::filesystem;

// Which folder may include which: the layers of the program, lowest first. A folder may use
// its own headers and those of the folders named here, nothing above it: the code pages at the
// bottom; the DOS machine's file system and command shell on them, knowing nothing of the
// screen; the screen and the keys on the code pages, the console on those, the terminal and the
// forms on the console; the catalogue on the DOS machine alone, a group as stored on the
// catalogue and the archivers, the operations with their boxes on those and the forms; the
// windows on those; the shell over everything; the fuzz targets on the parsers they feed. A
// subfolder is of its folder's layer.
// The build holds the same rule (each library shows only its own folder); this test says it
// once, in one table, and names the file that breaks it.
const std::map<std::string, std::set<std::string>>& Layers() {
    static const std::map<std::string, std::set<std::string>> layers = {
        {"codepage", {}},
        {"dos", {"codepage"}},
        {"ui/screen", {"codepage"}},
        {"ui/input", {"codepage"}},
        {"ui/console", {"codepage", "ui/screen", "ui/input"}},
        {"ui/terminal", {"codepage", "ui/screen", "ui/input", "ui/console", "dos"}},
        {"ui/forms", {"codepage", "ui/screen", "ui/input", "ui/console"}},
        {"ui/dosforms", {"codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "dos"}},
        {"archivers", {"codepage", "dos"}},
        {"names", {}},
        {"catalog", {"codepage", "dos"}},
        {"store", {"codepage", "dos", "archivers", "catalog"}},
        {"operations",
         {"codepage", "dos", "ui/screen", "ui/input", "ui/console", "ui/forms", "ui/dosforms",
          "catalog", "store"}},
        {"search", {"codepage", "dos", "archivers", "catalog", "store"}},
        {"cli", {"codepage", "dos", "archivers", "catalog", "store", "search"}},
        {"viewer",
         {"codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "dos", "ui/dosforms",
          "catalog"}},
        {"controlpanel",
         {"codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "dos", "ui/dosforms",
          "names"}},
        {"files",
         {"codepage", "ui/screen", "ui/input", "ui/console", "ui/forms", "dos", "ui/dosforms",
          "names", "catalog", "store", "operations", "search", "viewer"}},
        {"shell",
         {"codepage", "ui/screen", "ui/input", "ui/console", "ui/terminal", "ui/forms", "dos",
          "ui/dosforms", "names", "catalog", "store", "operations", "search", "cli", "viewer",
          "files", "controlpanel"}},
        {"fuzz", {"codepage", "ui/input", "dos", "archivers", "catalog", "store", "cli"}},
    };
    return layers;
}

// The top folders that hold no part of the program: they stand above every layer (the tests
// and benchmarks include through the tree itself) or hold no code at all.
const std::set<std::string>& Outside() {
    static const std::set<std::string> outside = {"tests", "bench", "scripts", "doc", "install"};
    return outside;
}

std::string TopOf(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// The layer a path of the tree lies in: the longest folder of the table that holds it
// ("ui/forms/Window.h" of ui/forms, "catalog/GroupTable.h" and "catalog/deeper/X.h" of catalog);
// empty for a path in no folder of the table.
std::string FolderOf(const std::string& path) {
    std::string found;
    for (const auto& [folder, allowed] : Layers()) {
        if (path.starts_with(folder + "/") && folder.size() > found.size()) {
            found = folder;
        }
    }
    return found;
}

// A header named in angle brackets is the tree's when its first folder is one of the tree's
// top folders (<catalog/GroupTable.h>), else the system's (<vector>, <sys/stat.h>).
bool OfTheTree(const std::string& header) {
    const std::string top = TopOf(header);
    if (top == header) {
        return false;
    }
    return Outside().count(top) != 0 ||
           std::any_of(Layers().begin(), Layers().end(),
                       [&](const auto& layer) { return TopOf(layer.first) == top; });
}

bool IsSource(const fsys::path& file) {
    static const std::set<std::string> extensions = {".h",   ".hh", ".hpp", ".hxx", ".inc",
                                                     ".ipp", ".c",  ".cc",  ".cpp", ".cxx"};
    return extensions.count(file.extension().string()) != 0;
}

// Every source file of the tree outside the top folders that hold no part of the program, as
// a path relative to the tree. Build trees and hidden folders are passed over.
std::vector<std::string> SourcesOf(const fsys::path& top) {
    std::vector<std::string> sources;
    for (auto it = fsys::recursive_directory_iterator(top); it != fsys::end(it); ++it) {
        const std::string relative = fsys::relative(it->path(), top).string();
        const std::string first = TopOf(relative);
        if (first.starts_with(".") || first.starts_with("build") || Outside().count(first) != 0) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsSource(it->path())) {
            sources.push_back(relative);
        }
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

struct Include {
    std::string file;  // relative to the tree
    tree::IncludeDirective directive;
};

// What is wrong with an include, or nothing: a header of a folder its file's layer does not
// build on, or one the table cannot judge.
std::optional<std::string> Breach(const Include& include) {
    const tree::IncludeDirective& directive = include.directive;
    const std::string where = include.file + ":" + std::to_string(directive.line) + " ";
    if (!directive.judged) {
        return where + "includes what only the preprocessor knows (" + directive.header +
               "): name the header";
    }
    if (directive.angled && !OfTheTree(directive.header)) {
        return std::nullopt;
    }
    const std::string from = FolderOf(include.file);
    const std::string to = FolderOf(directive.header);
    if (to == from || Layers().at(from).count(to) != 0) {
        return std::nullopt;
    }
    return where + "includes " + directive.header + " (" +
           (to.empty() ? "no folder of the table" : to) + ", which " + from + " does not build on)";
}

// The includes of every source file of the tree that lies in a folder of the table.
std::vector<Include> IncludesOf(const fsys::path& top) {
    std::vector<Include> all;
    for (const std::string& file : SourcesOf(top)) {
        if (FolderOf(file).empty()) {
            continue;  // the next test names it
        }
        std::ifstream in(top / file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (tree::IncludeDirective& directive : tree::IncludeDirectivesOf(text.str())) {
            all.push_back({file, std::move(directive)});
        }
    }
    return all;
}

std::vector<std::string> BreachesOf(const std::vector<Include>& includes) {
    std::vector<std::string> breaches;
    for (const Include& include : includes) {
        if (std::optional<std::string> breach = Breach(include)) {
            breaches.push_back(*breach);
        }
    }
    return breaches;
}

// What lies outside the table: a source file in a folder the table does not name, and a top
// folder that is neither a layer nor one of the folders that hold no part of the program.
std::vector<std::string> UnplacedOf(const fsys::path& top) {
    std::vector<std::string> unplaced;
    for (const std::string& file : SourcesOf(top)) {
        if (FolderOf(file).empty()) {
            unplaced.push_back(file + " lies in a folder that the table of layers does not name");
        }
    }
    for (const auto& entry : fsys::directory_iterator(top)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build") ||
            Outside().count(name) != 0) {
            continue;
        }
        if (std::none_of(Layers().begin(), Layers().end(),
                         [&](const auto& layer) { return TopOf(layer.first) == name; })) {
            unplaced.push_back(name + "/ is a top folder that the table of layers does not name");
        }
    }
    return unplaced;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(IncludeLayers, NoFolderIncludesOneItDoesNotBuildOn) {
    const std::vector<Include> includes = IncludesOf(MORAK_SOURCE_DIR);
    ASSERT_GT(includes.size(), 500u);  // the tree was read
    EXPECT_EQ(Lines(BreachesOf(includes)), "");
}

// A folder of sources that the table does not name would escape the rule unseen.
TEST(IncludeLayers, EveryFolderOfTheProgramIsInTheTable) {
    EXPECT_EQ(Lines(UnplacedOf(MORAK_SOURCE_DIR)), "");
}

TEST(IncludeLayers, APathIsOfTheLongestFolderOfTheTableThatHoldsIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ui/forms/Window.h", "ui/forms"},
        {"ui/forms/deeper/Part.h", "ui/forms"},
        {"catalog/GroupTable.h", "catalog"},
        {"operations/AddFile.h", "operations"},
        {"catalog/deeper/still/Part.cpp", "catalog"},
        {"ui/Stray.h", ""},
        {"Stray.h", ""},
        {"catalogue/AddFile.h", ""},
        {"tests/support/HostPath.h", ""},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(FolderOf(path), folder) << path;
    }
}

// A small tree planted in a temporary directory, one file a case, read as the program's is.
class PlantedTree : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fsys::temp_directory_path() / "morak-layers-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        top_ = name;
    }
    void TearDown() override { fsys::remove_all(top_); }

    void plant(const std::string& file, const std::string& text) const {
        fsys::create_directories((top_ / file).parent_path());
        std::ofstream(top_ / file, std::ios::binary) << text;
    }

    fsys::path top_;
};

TEST_F(PlantedTree, ABadIncludeIsFoundWhereverItStands) {
    struct Case {
        const char* file;
        const char* text;
        const char* breach;  // "" for none
    };
    const std::vector<Case> cases = {
        {"catalog/Plain.cpp", "#include \"files/FilesWindow.h\"\n",
         "catalog/Plain.cpp:1 includes files/FilesWindow.h (files, which catalog does not build "
         "on)"},
        {"catalog/deeper/Sub.cpp", "\n#include \"files/FilesWindow.h\"\n",
         "catalog/deeper/Sub.cpp:2 includes files/FilesWindow.h (files, which catalog does not "
         "build on)"},
        {"catalog/Commented.cpp", "#include /* the window */ \"files/FilesWindow.h\"\n",
         "catalog/Commented.cpp:1 includes files/FilesWindow.h (files, which catalog does not "
         "build on)"},
        {"catalog/Hash.cpp", "/* x */ # /* y */ include \"files/FilesWindow.h\" // z\n",
         "catalog/Hash.cpp:1 includes files/FilesWindow.h (files, which catalog does not build "
         "on)"},
        {"catalog/Continued.h", "#include \\\n  \"files/FilesWindow.h\"\n",
         "catalog/Continued.h:1 includes files/FilesWindow.h (files, which catalog does not "
         "build on)"},
        {"catalog/Angled.h", "#include <vector>\n#include <files/FilesWindow.h>\n",
         "catalog/Angled.h:2 includes files/FilesWindow.h (files, which catalog does not build "
         "on)"},
        {"catalog/Boxes.cpp", "#include \"ui/forms/MessageBox.h\"\n",
         "catalog/Boxes.cpp:1 includes ui/forms/MessageBox.h (ui/forms, which catalog does not "
         "build on)"},
        {"catalog/Table.inc", "#include \"shell/Morak.h\"\n",
         "catalog/Table.inc:1 includes shell/Morak.h (shell, which catalog does not build on)"},
        {"catalog/Macro.cpp", "#include HEADER\n",
         "catalog/Macro.cpp:1 includes what only the preprocessor knows (HEADER): name the "
         "header"},
        {"catalog/Tests.cpp", "#include \"tests/support/HostPath.h\"\n",
         "catalog/Tests.cpp:1 includes tests/support/HostPath.h (no folder of the table, which "
         "catalog does not build on)"},
        {"names/Up.h", "#include <catalog/GroupTable.h>\n",
         "names/Up.h:1 includes catalog/GroupTable.h (catalog, which names does not build on)"},
        {"catalog/Fine.cpp",
         "#include \"catalog/GroupTable.h\"\n#include \"dos/File.h\"\n#include <sys/stat.h>\n", ""},
        {"catalog/NoDirective.cpp",
         "// #include \"files/FilesWindow.h\"\n/*\n#include \"files/FilesWindow.h\"\n*/\n"
         "const char* s = R\"(\n#include \"files/FilesWindow.h\"\n)\";\n",
         ""},
    };
    for (const Case& c : cases) {
        plant(c.file, c.text);
    }
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (*c.breach != '\0') {
            expected.push_back(c.breach);
        }
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> found = BreachesOf(IncludesOf(top_));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(Lines(found), Lines(expected));
}

TEST_F(PlantedTree, WhatLiesOutsideTheTableIsNamed) {
    plant("catalog/deeper/Part.cpp", "");
    plant("ui/Stray.h", "");
    plant("newfolder/Only.h", "");
    plant("emptyfolder/README", "");
    plant("tests/support/Fine.cpp", "");
    plant("build-release/Fine.cpp", "");
    plant(".hidden/Fine.cpp", "");
    std::vector<std::string> found = UnplacedOf(top_);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(Lines(found),
              "emptyfolder/ is a top folder that the table of layers does not name\n"
              "newfolder/ is a top folder that the table of layers does not name\n"
              "newfolder/Only.h lies in a folder that the table of layers does not name\n"
              "ui/Stray.h lies in a folder that the table of layers does not name\n");
}

}  // namespace
