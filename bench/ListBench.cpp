#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace {

class ListWindow : public ui::Window {
public:
    explicit ListWindow(ui::Application& app)
        : Window(app, "frmList", {0, 0, 25, 80}, ui::Border::none, ""),
          List1(*this, "List1", {1, 0, 21, 80}),
          List2(*this, "List2", {1, 0, 21, 80}, true) {
        designDone();
    }
    ui::ListBox List1;
    ui::ListBox List2;
};

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// An entry line of the files window: 76 characters, each line a little different.
std::string entryLine(int i) {
    std::string line = "Sample entry number " + std::to_string(i);
    line.resize(35, ' ');
    line += "Morak Software Works";
    line.resize(64, ' ');
    line += "F" + std::to_string(i) + ".C";
    line.resize(76, ' ');
    return line;
}

// Three million entry lines in an unsorted list, as the files window fills it: the heap they
// take beside the bytes of their text. The target is not much more than the text.
void ListOf3MillionEntryLines(benchmark::State& state) {
    ui::HeadlessBackend term;
    ui::Application app(term);
    constexpr int lines = 3'000'000;
    for (auto _ : state) {
        ListWindow w(app);
        std::size_t before = heapInUse();
        for (int i = 0; i < lines; ++i) {
            w.List1.AddItem(entryLine(i));
        }
        std::size_t held = heapInUse() - before;
        state.counters["heap per text byte"] = static_cast<double>(held) / (76.0 * lines);
        state.counters["heap bytes per line"] = static_cast<double>(held) / lines;
    }
}
BENCHMARK(ListOf3MillionEntryLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 lines into a sorted list in no order, each placed by the collation.
void SortedListOf100000Lines(benchmark::State& state) {
    ui::HeadlessBackend term;
    ui::Application app(term);
    for (auto _ : state) {
        ListWindow w(app);
        std::size_t before = heapInUse();
        std::uint32_t seed = 1;
        std::size_t text = 0;
        for (int i = 0; i < 100'000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            std::string line = "Group " + std::to_string(seed % 1'000'000) + " of the catalogue";
            text += line.size();
            w.List2.AddItem(std::move(line));
        }
        state.counters["heap per text byte"] =
            static_cast<double>(heapInUse() - before) / static_cast<double>(text);
    }
}
BENCHMARK(SortedListOf100000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
