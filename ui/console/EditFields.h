#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/console/Console.h"

namespace ui {

enum class FieldKind : std::int16_t { editable = 0, readOnly = 4 };

// One input field of a direct-output screen, placed as DOS screens count: rows 1 to 25,
// columns 1 to 80. The text holds code page 852 bytes.
struct InputField {
    int row = 1;
    int column = 1;
    int width = 1;  // at least 1
    FieldKind kind = FieldKind::editable;
    std::string text;
};

// A field editor for screens written straight to the text screen (the header screen is one),
// knowing nothing of what the fields hold: draws every field in 0 on 7, then edits the texts in
// place, key by key, until the user finishes with Enter on the last field or Ctrl+F10 (Esc
// only beeps). Starts in overwrite mode with an empty clipboard. A paste is typed into the
// current field as far as the field reaches from the cursor, with one beep for the rest. On
// return every NUL byte is a blank, trailing blanks are gone and the cursor is hidden.
void EditFields(Console& console, std::span<InputField> fields);

}  // namespace ui
