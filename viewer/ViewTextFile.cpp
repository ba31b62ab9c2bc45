/*
 * Runs a pager over one text file, with a callback that draws the title bar and key legend, and
 * turns DOS and out-of-memory exceptions into a report to the user.
 */
#include "viewer/ViewTextFile.h"

#include <algorithm>
#include <new>
#include <string>

#include "dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"
#include "viewer/PageRow.h"
#include "viewer/TextPager.h"
#include "viewer/ViewerTexts.h"

namespace viewer {

namespace {

// Row 1: the name as the caller gave it, centred; a name too long for the row is cut.
void DrawTitleBar(ui::Screen& screen, std::string_view fileName) {
    // Columns count from 1. If the row has 80 cells, a 12-character name starts at column 34; from
    // 79 characters up the quotient is 0 or less, so the clamp gives column 1.
    const int column = std::max(1, (kRowCells - static_cast<int>(fileName.size())) / 2);
    std::string bar(kRowCells, ' ');
    const std::string_view shown = fileName.substr(0, kRowCells - (column - 1));
    bar.replace(static_cast<std::size_t>(column - 1), shown.size(), shown);
    screen.color(12, 4);
    screen.locate(1, 1);
    screen.print(bar);
}

void DrawKeyLegend(ui::Screen& screen) {
    screen.color(12, 4);
    screen.locate(25, 1);
    screen.print(texts::keyLegend);
}

}  // namespace

void ViewTextFile(ui::Application& app, const dos::FileSystem& fs, std::string_view fileName) {
    if (fileName.empty()) {
        return;
    }
    try {
        // Built inside the try, so a throw from the constructor is reported like one during
        // paging.
        TextPager pager(fs, fileName, kTextViewerLayout);
        runPager(app.console(), pager, [&](ui::Screen& screen) {
            DrawTitleBar(screen, fileName);
            DrawKeyLegend(screen);
        });
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app, e, "MORAK");
    } catch (const std::bad_alloc& e) {
        ui::ReportFailure(app, e, "MORAK");
    }
}

}  // namespace viewer
