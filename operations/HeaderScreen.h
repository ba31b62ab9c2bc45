#pragma once

#include "catalog/CatalogueRecord.h"
#include "ui/console/Console.h"

namespace catalog {

// The header entry screen, written straight to the text screen while every window is hidden.

// Its background: the cursor hidden, character 176 (light shade) in 7 on 0 over the whole
// screen, filled from row 25 up. The add operation draws it before it opens any file, the edit
// operation just before the screen.
void DrawHeaderBackground(ui::Console& console);

// The six labels in 1 on 3 from column 10 on rows 6 to 11, the six fields from column 36 in 0
// on 7 (the file name read-only), edited until the user finishes. Returns the six texts without
// trailing blanks, NUL bytes as blanks; there is no cancel.
[[nodiscard]] CatalogueRecord HeaderScreen(ui::Console& console, const CatalogueRecord& texts);

}  // namespace catalog
