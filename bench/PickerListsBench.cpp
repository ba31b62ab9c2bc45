// How long the pickers' lists take to show a large directory: every entry read with its
// attributes, filtered and sorted without regard to case.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "dos/FileSystem.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/dosforms/DirListBox.h"
#include "ui/dosforms/FileListBox.h"
#include "ui/forms/Application.h"
#include "ui/forms/Window.h"

namespace {

// C:\BIG with files in mixed case and C:\DIRS with subdirectories, in a temporary drive removed
// at the end.
class Tree {
public:
    explicit Tree(int entries) {
        std::string pattern = (std::filesystem::temp_directory_path() / "morak-bench-XXXXXX");
        // mkdtemp writes the generated suffix over the X's in place, so pattern has to be a
        // writable string and holds the real directory name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary drive");
        }
        root_ = pattern;
        std::filesystem::create_directories(root_ / "BIG");
        std::filesystem::create_directories(root_ / "DIRS");
        for (int i = 0; i < entries; ++i) {
            // 7919 shares no factor with 100 or 10,000, so the numbers run through 0 to entries -
            // 1 once each, out of order: with 100 entries, i = 1 gives file19 and i = 2 gives
            // FILE38. A count that is a multiple of 7919 would repeat names.
            const std::string name = (i % 2 ? "file" : "FILE") + std::to_string(i * 7919 % entries);
            // The unnamed stream creates an empty file and closes it at the end of the statement.
            std::ofstream(root_ / "BIG" / (name + ".c"));
            std::filesystem::create_directory(root_ / "DIRS" / name);
        }
    }
    ~Tree() { std::filesystem::remove_all(root_); }
    // A copy would delete the same directory a second time, perhaps while the other was still
    // using it.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

class ListsWindow : public ui::Window {
public:
    ListsWindow(ui::Application& app, const dos::FileSystem& fs)
        : Window(app, "frmLists", {0, 0, 25, 80}, ui::Border::none, ""),
          Dir1(*this, "Dir1", {1, 1, 10, 20}, fs),
          File1(*this, "File1", {1, 30, 13, 22}, fs) {
        designDone();
    }
    ui::DirListBox Dir1;
    ui::FileListBox File1;
};

// Member order matters: each member is built from those above it, and destruction runs in reverse,
// so the directory is removed only after the window and the file system are gone.
struct Fixture {
    explicit Fixture(int entries) : tree(entries), fs(drives(tree.root()), tree.root()) {}
    static dos::DriveMap drives(const std::filesystem::path& root) {
        dos::DriveMap map;
        map.set('C', root);
        return map;
    }
    Tree tree;
    dos::FileSystem fs;
    ui::HeadlessBackend term;
    ui::Application app{term};
    ListsWindow w{app, fs};
};

void FileListShowsADirectory(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.w.File1.setPath("C:\\BIG");
        benchmark::DoNotOptimize(f.w.File1.ListCount());
    }
    // Counts directory entries, so the reported rate is per entry and the two sizes can be
    // compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FileListShowsADirectory)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

void DirListShowsADirectory(benchmark::State& state) {
    // The tree is built before the timed loop, so its cost stays out of the result.
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.w.Dir1.setPath("C:\\DIRS");
        benchmark::DoNotOptimize(f.w.Dir1.ListCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DirListShowsADirectory)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
