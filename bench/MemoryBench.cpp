#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/Installation.h"
#include "ui/forms/ListBox.h"

namespace {

// Kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
double statusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key)) {
            std::istringstream value(line.substr(key.size()));
            double kb = 0;
            value >> kb;
            return kb;
        }
    }
    return 0;
}

// From here on the peak resident size counts anew.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void writeRecords(const std::filesystem::path& file, long records) {
    std::ofstream out(file, std::ios::binary);
    std::string block;
    for (long i = 0; i < records; ++i) {
        block += SampleRecord(static_cast<int>(i % 100000));
        if (block.size() > (1 << 20)) {
            out << block;
            block.clear();
        }
    }
    out << block;
}

// Opening a group whose record file holds range(0) MB: what the listing adds to the resident
// memory at its peak, against the size of the file and of the lines the list holds.
void ListLargeRecordFile(benchmark::State& state) {
    const long megabytes = state.range(0);
    const long records = megabytes * 1000 * 1000 / 107;
    BenchInstallation install;
    writeRecords(install.install.hostPath("HRY.DAT"), records);
    install.start();
    ui::ListBox& groups = install.morak->frmSkupiny.List1;
    for (int i = 0; i < groups.ListCount(); ++i) {
        if (groups.List(i) == "GAMES") {
            groups.setListIndex(i);
        }
    }
    double before = 0, peak = 0, after = 0;
    for (auto _ : state) {
        resetPeak();
        before = statusKb("VmRSS:");
        install.morak->frmSoubory.load();
        peak = statusKb("VmHWM:");
        after = statusKb("VmRSS:");
    }
    if (install.morak->frmSoubory.List1.ListCount() != records) {
        state.SkipWithError("the list does not hold every record");
    }
    state.counters["file MB"] = static_cast<double>(megabytes);
    state.counters["peak MB"] = (peak - before) / 1000;
    state.counters["held MB"] = (after - before) / 1000;
    state.counters["peak per file byte"] =
        (peak - before) * 1000 / static_cast<double>(records * 107);
}
BENCHMARK(ListLargeRecordFile)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
