#pragma once

#include "ui/forms/Canvas.h"
#include "ui/forms/ListPage.h"
#include "ui/forms/ScreenSettings.h"

namespace ui {

// The vertical scroll bar of a list, one column as high as its page: an arrow at each end, the
// track in light shade and the thumb where the page stands in the list, in the Scrollbars
// colours. A list shows it only while it has more lines than its page.
[[nodiscard]] inline bool scrollBarNeeded(const ListPage& page) {
    return page.count > page.rows;
}
void paintScrollBar(Canvas& canvas, int col, const ListPage& page, const ScreenSettings& look);
// The top line after a press on a row of the bar: the arrows move a line, the track jumps.
[[nodiscard]] int topAfterScrollBarPress(const ListPage& page, int row);

}  // namespace ui
