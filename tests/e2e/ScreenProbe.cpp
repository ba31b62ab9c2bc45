// Shows one line of Unicode text through the real terminal back end until a key is pressed: a
// wide character and a combining mark, and a bar in column 20 that shows whether any of them
// shifted the columns after it.
#include <variant>

#include "ui/screen/Screen.h"
#include "ui/terminal/NcursesBackend.h"

int main() {
    ui::NcursesBackend backend;
    ui::Screen screen;
    screen.color(7, 0);
    screen.cls();
    screen.locate(1, 1);
    screen.printUnicode(U"a\u4E2Db e\u0301x");
    screen.locate(1, 20);
    screen.print("|");
    backend.present(screen);
    for (;;) {
        if (auto ev = backend.waitEvent(-1); ev && std::holds_alternative<ui::Key>(*ev)) {
            break;
        }
    }
    screen.cls();
    backend.finish(screen);
    return 0;
}
