// How long a DOS path takes to become a host path: the usual case, where the spelling matches
// the host's, costs one stat; a last name in another case costs a reading of its directory.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "ui/dos/FileSystem.h"

namespace {

constexpr int bigDirectoryEntries = 10000;

// C:\MORAK\DATA\GROUPS\HRY.DAT, and C:\MORAK\DATA\BIG with ten thousand files, in a temporary
// drive removed at the end.
class Tree {
public:
    Tree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morak-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary drive");
        }
        root_ = pattern;
        std::filesystem::create_directories(root_ / "MORAK/DATA/GROUPS");
        std::ofstream(root_ / "MORAK/DATA/GROUPS/HRY.DAT") << "x";
        std::filesystem::create_directories(root_ / "MORAK/DATA/BIG");
        for (int i = 0; i < bigDirectoryEntries - 1; ++i) {
            std::ofstream(root_ / "MORAK/DATA/BIG" / ("FILE" + std::to_string(i) + ".DAT"));
        }
        std::ofstream(root_ / "MORAK/DATA/BIG/Target.Dat");
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    [[nodiscard]] dos::FileSystem fileSystem() const {
        dos::DriveMap map;
        map.set('C', root_);
        return dos::FileSystem(map, root_);
    }

private:
    std::filesystem::path root_;
};

void resolve(benchmark::State& state, const dos::FileSystem& fs, const std::string& dosPath) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs.toHost(dosPath));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Tree tree;
    const dos::FileSystem fs = tree.fileSystem();
    benchmark::RegisterBenchmark("ResolveMatchingCase", resolve, fs,
                                 "C:\\MORAK\\DATA\\GROUPS\\HRY.DAT");
    benchmark::RegisterBenchmark("ResolveOtherCaseIn10000", resolve, fs,
                                 "C:\\MORAK\\DATA\\BIG\\target.dat")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ResolveNewNameIn10000", resolve, fs,
                                 "C:\\MORAK\\DATA\\BIG\\NEWFILE.DAT")
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
