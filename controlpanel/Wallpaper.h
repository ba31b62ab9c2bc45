#pragma once

#include "ui/forms/Application.h"

namespace controlpanel {

// The picture wallpapers of the control panel.
enum class Picture { logo = 1, bricks = 2, window = 3 };

// Draws a picture straight onto the text screen while every window is hidden, then makes it
// the desktop (the desktop pattern, screen setting 7, becomes 0) and shows the windows again.
// The picture follows the screen's height (25, 43 or 50 rows) and never scrolls the screen.
void DrawWallpaper(ui::Application& app, Picture picture);

// The picture alone on the screen, without the windows around it.
void DrawPicture(ui::Screen& screen, Picture picture);

}  // namespace controlpanel
