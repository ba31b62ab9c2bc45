/*
 * Paints the entry form for a record's header and turns what the user typed back into a record.
 * One table, kHeaderLines, drives the labels, the input fields and the way back, so the three
 * cannot drift apart. DrawHeaderBackground fills the whole screen and so has to run before
 * HeaderScreen, which draws its own rows over it.
 */
#include "operations/HeaderScreen.h"

#include <array>
#include <string>
#include <string_view>

#include "ui/console/EditFields.h"

namespace catalog {

namespace {

struct HeaderLine {
    Field field;
    int row;
    std::string_view label;
    ui::FieldKind kind;
};

constexpr std::array<HeaderLine, 6> kHeaderLines = {{
    {Field::description, 6, "Description    ..........  ", ui::FieldKind::editable},
    {Field::author, 7, "Author    ...............  ", ui::FieldKind::editable},
    {Field::fileName, 8, "Filename   ..............  ", ui::FieldKind::readOnly},
    {Field::date, 9, "Date   ..................  ", ui::FieldKind::editable},
    {Field::language, 10, "Language   ..............  ", ui::FieldKind::editable},
    {Field::origin, 11, "Origin    ...............  ", ui::FieldKind::editable},
}};

constexpr int kLabelColumn = 10;
constexpr int kFieldColumn = 36;

// Each label ends in a blank under its field's first character.
static_assert([] {
    for (const HeaderLine& line : kHeaderLines) {
        // With 27 characters a label ends at column 10 + 27 - 1 = 36; a label of another length
        // stops the build.
        if (kLabelColumn + static_cast<int>(line.label.size()) - 1 != kFieldColumn) {
            return false;
        }
    }
    return true;
}());

// Where char is signed the value becomes -80, which is still the same byte.
constexpr char kLightShade = static_cast<char>(176);

}  // namespace

void DrawHeaderBackground(ui::Console& console) {
    ui::Screen& screen = console.screen();
    screen.showCursor(false);
    screen.color(7, 0);
    for (int row = screen.rows(); row >= 1; --row) {
        screen.locate(row, 1);
        screen.print(std::string(ui::Screen::columns, kLightShade));
    }
}

CatalogueRecord HeaderScreen(ui::Console& console, const CatalogueRecord& texts) {
    ui::Screen& screen = console.screen();
    screen.color(1, 3);
    for (const HeaderLine& line : kHeaderLines) {
        screen.locate(line.row, kLabelColumn);
        screen.print(line.label);
    }
    screen.color(0, 7);
    std::array<ui::InputField, kHeaderLines.size()> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const HeaderLine& line = kHeaderLines[i];
        // The width comes from the record's layout, so the form follows when a field's size
        // changes.
        fields[i] =
            ui::InputField{line.row, kFieldColumn, static_cast<int>(fieldLayout(line.field).width),
                           line.kind, texts.field(line.field)};
    }
    ui::EditFields(console, fields);
    CatalogueRecord edited;
    // The read-only file name is taken back too: edited starts as a fresh record and would
    // otherwise lose it.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        edited.field(kHeaderLines[i].field) = std::move(fields[i].text);
    }
    return edited;
}

}  // namespace catalog
