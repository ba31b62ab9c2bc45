// How long a DOS path takes to become a host path: the usual case, where the spelling matches
// the host's, costs one stat; a last name in another case costs a stat of its directory while
// the directory's kept listing holds, and a reading of it just after the directory changed.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "dos/FileSystem.h"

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

    [[nodiscard]] std::filesystem::path big() const { return root_ / "MORAK/DATA/BIG"; }

    // A listing is kept only once its directory has stood unchanged for two seconds, as a
    // catalogue directory does between changes.
    void settle() const {
        struct stat st {};
        if (::stat(big().c_str(), &st) != 0) {
            throw std::runtime_error("the large directory is gone");
        }
        const auto changed = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_ctim.tv_sec) +
                std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
        std::this_thread::sleep_until(changed + std::chrono::milliseconds(2100));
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

// Every round the directory has just changed, so its listing cannot be kept.
void resolveInChangingDirectory(benchmark::State& state, const dos::FileSystem& fs,
                                const std::filesystem::path& dir, const std::string& dosPath) {
    for (auto _ : state) {
        if (::utimensat(AT_FDCWD, dir.c_str(), nullptr, 0) != 0) {
            state.SkipWithError("cannot touch the large directory");
            break;
        }
        benchmark::DoNotOptimize(fs.toHost(dosPath));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Tree tree;
    tree.settle();
    const dos::FileSystem fs = tree.fileSystem();
    benchmark::RegisterBenchmark("ResolveMatchingCase", resolve, fs,
                                 "C:\\MORAK\\DATA\\GROUPS\\HRY.DAT");
    benchmark::RegisterBenchmark("ResolveOtherCaseIn10000", resolve, fs,
                                 "C:\\MORAK\\DATA\\BIG\\target.dat")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ResolveNewNameIn10000", resolve, fs,
                                 "C:\\MORAK\\DATA\\BIG\\NEWFILE.DAT")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ResolveOtherCaseIn10000JustChanged", resolveInChangingDirectory,
                                 fs, tree.big(), "C:\\MORAK\\DATA\\BIG\\target.dat")
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
