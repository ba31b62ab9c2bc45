#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/Installation.h"
#include "ui/forms/ListBox.h"
#include "ui/input/Key.h"

namespace {

// The whole main window painted anew into the screen and pushed to the headless terminal.
void MainWindowFullRepaint(benchmark::State& state) {
    BenchInstallation install;
    install.start();
    for (auto _ : state) {
        install.app->screen().markAllChanged();
        install.app->invalidate();
        install.app->refresh();
    }
}
BENCHMARK(MainWindowFullRepaint)->Unit(benchmark::kMicrosecond);

// Opening a group of 10,000 records: the files window loads and fills its list.
void ListGroupOf10000Records(benchmark::State& state) {
    BenchInstallation install;
    std::string records;
    for (int i = 0; i < 10000; ++i) {
        records += SampleRecord(i);
    }
    install.install.writeFile("HRY.DAT", records);
    install.start();
    ui::ListBox& groups = install.morak->frmSkupiny.List1;
    for (int i = 0; i < groups.ListCount(); ++i) {
        if (groups.List(i) == "GAMES") {
            groups.setListIndex(i);
        }
    }
    int presentsBefore = install.term.presents();
    for (auto _ : state) {
        install.morak->frmSoubory.unload();
        install.morak->frmSoubory.load();
        install.morak->frmSoubory.show();
        install.app->refresh();
    }
    if (install.morak->frmSoubory.List1.ListCount() != 10000) {
        state.SkipWithError("the list does not hold every record");
    }
    state.counters["presents per listing"] =
        static_cast<double>(install.term.presents() - presentsBefore) /
        static_cast<double>(state.iterations());
}
BENCHMARK(ListGroupOf10000Records)->Unit(benchmark::kMillisecond);

// The main window loaded over a SKUPINY.CIT of 100,000 group names in no order: the sorted
// group list filled line by line, then shown. The target is under 0.2 s.
void MainWindowWith100000Groups(benchmark::State& state) {
    BenchInstallation install;
    std::string cit;
    std::uint32_t seed = 1;
    for (int i = 0; i < 100'000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        cit += (seed % 3 == 0 ? "group " : "GROUP ") + std::to_string(seed % 1'000'000) +
               " of the catalogue\r\n";
    }
    install.install.writeFile("SKUPINY.CIT", cit);
    install.start();
    for (auto _ : state) {
        install.morak->frmSkupiny.unload();
        install.morak->frmSkupiny.show();
        install.app->refresh();
    }
    if (install.morak->frmSkupiny.List1.ListCount() != 100'000) {
        state.SkipWithError("the list does not hold every group");
    }
}
BENCHMARK(MainWindowWith100000Groups)->Unit(benchmark::kMillisecond);

// The colour control panel over the desktop painted anew: the window with its 45 controls,
// the desktop pattern around it and the shadow.
void ControlPanelFullRepaint(benchmark::State& state) {
    BenchInstallation install;
    install.start();
    install.morak->frmSkupiny.hide();
    install.morak->frmControlPanel.show();
    install.app->refresh();
    for (auto _ : state) {
        install.app->screen().markAllChanged();
        install.app->invalidate();
        install.app->refresh();
    }
}
BENCHMARK(ControlPanelFullRepaint)->Unit(benchmark::kMicrosecond);

// One arrow key in the foreground picker, as a user holds it down: the setting changes, the
// whole screen is painted in the new look and only the changed cells reach the terminal.
void ControlPanelArrowInThePicker(benchmark::State& state) {
    BenchInstallation install;
    install.start();
    install.morak->frmSkupiny.hide();
    install.morak->frmControlPanel.show();
    install.morak->frmControlPanel.lstColorElement.setListIndex(8);  // Title Bar
    install.morak->frmControlPanel.setFocus(install.morak->frmControlPanel.picFColor[15]);
    install.app->refresh();
    for (auto _ : state) {
        install.term.key(ui::Key::right);
        install.app->doEvents();
    }
}
BENCHMARK(ControlPanelArrowInThePicker)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
