#include <benchmark/benchmark.h>

#include <string>

#include "dos/FileSystem.h"
#include "dos/ReadOnlyFile.h"
#include "tests/support/TempInstallation.h"
#include "ui/input/Key.h"
#include "ui/screen/Screen.h"
#include "viewer/LineIndex.h"
#include "viewer/TextPager.h"

namespace {

// A text of 16,384 lines of 64 bytes each, line end included: 1 MB. Source code in ASCII, or
// Czech comments in UTF-8.
std::string megabyteOfLines(std::string_view eol, bool czech = false) {
    std::string text;
    text.reserve(1 << 20);
    for (int i = 0; i < viewer::kMaxLines; ++i) {
        std::string line = czech ? "// " + std::to_string(i) + " Příliš žluťoučký kůň úpěl"
                                 : "    result[" + std::to_string(i) + "] = compute(x, y, z);";
        line.resize(64 - eol.size(), ' ');
        text += line;
        text += eol;
    }
    return text;
}

class Fixture {
public:
    explicit Fixture(std::string_view eol, bool czech = false) {
        fs = std::make_unique<dos::FileSystem>(install.drives(), install.cwd());
        install.writeFile("BIG.TXT", megabyteOfLines(eol, czech));
    }
    support::TempInstallation install;
    std::unique_ptr<dos::FileSystem> fs;
};

// Opening the file and building the index of its line starts, the file warm in the page cache.
void IndexMegabyteOf16384Lines(benchmark::State& state) {
    Fixture f(state.range(0) != 0 ? "\r\n" : "\n");
    for (auto _ : state) {
        const dos::ReadOnlyFile file(*f.fs, "BIG.TXT");
        const viewer::LineIndex index = viewer::IndexFile(file);
        if (index.lineCount() != viewer::kMaxLines) {
            state.SkipWithError("wrong line count");
        }
        benchmark::DoNotOptimize(index.lineStart(viewer::kMaxLines));
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(IndexMegabyteOf16384Lines)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("crlf")
    ->Unit(benchmark::kMicrosecond);

// One page drawn into the screen: read from the file, rows made, status line. The pages
// alternate, so that every cell of the text changes as it does on PgDn and PgUp.
void DrawOnePage(benchmark::State& state) {
    Fixture f("\r\n", state.range(0) != 0);
    viewer::TextPager pager(*f.fs, "BIG.TXT", viewer::kTextViewerLayout);
    ui::Screen screen;
    bool down = true;
    for (auto _ : state) {
        (void)pager.handleKey(down ? ui::Key::pgDn : ui::Key::pgUp);
        down = !down;
        pager.drawPage(screen);
        pager.drawStatus(screen);
        screen.clearChanges();
    }
}
BENCHMARK(DrawOnePage)->Arg(0)->Arg(1)->ArgName("czech")->Unit(benchmark::kMicrosecond);

// From the first page to the last with PgDn, every page drawn: 745 pages.
void PageFromFirstToLast(benchmark::State& state) {
    Fixture f("\r\n");
    ui::Screen screen;
    int pages = 0;
    for (auto _ : state) {
        viewer::TextPager pager(*f.fs, "BIG.TXT", viewer::kTextViewerLayout);
        pages = 1;
        pager.drawPage(screen);
        while (pager.topLine() < pager.lineCount() - 21) {
            (void)pager.handleKey(ui::Key::pgDn);
            pager.drawPage(screen);
            pager.drawStatus(screen);
            screen.clearChanges();
            ++pages;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(PageFromFirstToLast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
