/*
 * Shows a file in the pager beneath a box filled from its catalogue record. ViewEntry finds the
 * record and draws the box, then opens the file in a TextPager whose layout leaves the box's rows
 * alone, and pages until Esc. The box is therefore already on the screen when the file itself
 * fails to open. DOS errors and exhausted memory from any of these steps end in the handlers of
 * ViewEntry.
 */
#include "viewer/ViewEntry.h"

#include <new>
#include <optional>
#include <string>

#include "catalog/RecordFile.h"
#include "codepage/CodePage852.h"
#include "dos/DosError.h"
#include "ui/console/DoubleFrame.h"
#include "ui/dosforms/ReportFailure.h"
#include "viewer/TextPager.h"

namespace viewer {

namespace {

// The record numbers of the record file are 16-bit: a longer file cannot be searched.
constexpr int kMostRecords = 32767;

struct Placed {
    int row;
    int column;
    catalog::Field field;
};

// In the order they are written: left before right, row 2 to row 4.
constexpr Placed kValues[] = {
    {2, 20, catalog::Field::description}, {2, 57, catalog::Field::fileName},
    {3, 20, catalog::Field::author},      {3, 57, catalog::Field::language},
    {4, 20, catalog::Field::date},        {4, 57, catalog::Field::origin},
};

struct Label {
    int row;
    int column;
    std::string_view text;  // UTF-8, shown in code page 852
};

// Each label ends just before its value: 17 characters from column 3 reach column 19, and 7 from
// column 50 reach column 56.
constexpr Label kLabels[] = {
    {2, 3, "Charakter      : "}, {2, 50, "Název: "},          {3, 3, "Autor          : "},
    {3, 50, "Jazyk: "},          {4, 3, "Datum vytvoření: "}, {4, 50, "Původ: "},
};

// For "README.TXT  " the last non-blank is at index 9, so 10 characters stay; a name of blanks
// only gives an empty view. The result points into name and must not outlive it.
[[nodiscard]] std::string_view WithoutTrailingBlanks(std::string_view name) {
    const std::size_t last = name.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

// The first live record of that file name; blank fields when there is none, or no name to
// look for (an empty name would match every record).
[[nodiscard]] catalog::CatalogueRecord FindHeader(const dos::FileSystem& fs,
                                                  std::string_view fileName,
                                                  std::string_view recordFileName) {
    const catalog::RecordFile records(fs, recordFileName);
    if (records.RecordCount() > kMostRecords) {
        throw dos::DosError(dos::ErrorCode::Overflow);
    }
    if (!fileName.empty()) {
        // The search gets the name with its trailing blanks; they are removed only for opening the
        // file.
        if (std::optional<int> found = catalog::FindLiveRecord(records, fileName)) {
            return records.Read(*found);
        }
    }
    return catalog::CatalogueRecord().fitted();
}

void DrawFrame(ui::Screen& screen) {
    // 78 blanks and the two sides fill the 80 columns.
    const std::string blank(78, ' ');
    const std::string inside[] = {blank, blank, blank};
    screen.color(1, 3);
    ui::PrintDoubleFrame(screen, 1, 1, inside, false);
}

void DrawHeaderBox(ui::Screen& screen, const catalog::CatalogueRecord& header) {
    screen.showCursor(false);
    // The frame goes first because its blank inside would wipe out the values and labels.
    DrawFrame(screen);
    screen.color(4, 3);
    for (const Placed& value : kValues) {
        screen.locate(value.row, value.column);
        screen.print(header.field(value.field));
    }
    screen.color(1, 3);
    for (const Label& label : kLabels) {
        screen.locate(label.row, label.column);
        screen.print(ui::cp852::text(label.text));
    }
}

}  // namespace

void ViewEntry(ui::Application& app, const dos::FileSystem& fs, std::string_view fileName,
               std::string_view recordFileName, const std::optional<std::string>& whyMissing,
               std::string_view copy) {
    try {
        // FindHeader runs before anything is drawn, so if the record file fails there is no box.
        DrawHeaderBox(app.screen(), FindHeader(fs, fileName, recordFileName));
        // Without a name the box stays on the screen and no key is waited for.
        if (fileName.empty()) {
            return;
        }
        TextPager pager(fs, copy.empty() ? WithoutTrailingBlanks(fileName) : copy,
                        kEntryViewLayout);
        // No rows of its own to redraw: the pager writes only from row 6 down, so the box drawn
        // once survives paging.
        runPager(app.console(), pager, {});
    } catch (const dos::DosError& e) {
        if (e.code() == dos::ErrorCode::FileNotFound && whyMissing) {
            ui::ReportFailure(app, *whyMissing, "ERROR");
        } else {
            ui::ReportFailure(app, e, "MORAK");
        }
    } catch (const std::bad_alloc& e) {
        ui::ReportFailure(app, e, "MORAK");
    }
}

}  // namespace viewer
