/*
 * Builds the window shared by the list box tests and opens it on the temporary drive. The lists
 * read through one file system, and their handlers write what happened into one event log that the
 * tests compare.
 */
#include "tests/ui/dosforms/ListsFixture.h"

namespace ui::testing {

ListsWindow::ListsWindow(Application& app, const dos::FileSystem& fs)
    : Window(app, "frmLists", {0, 0, 25, 80}, Border::none, ""),
      Drive1(*this, "Drive1", {1, 2, 1, 20}, fs),
      Dir1(*this, "Dir1", {2, 2, 6, 20}, fs),
      File1(*this, "File1", {1, 30, 6, 20}, fs),
      Cmdok(*this, "Cmdok", {10, 2, 2, 8}, "OK") {
    setColors(0, 7);
    Drive1.setColors(0, 2);
    Dir1.setColors(0, 5);
    File1.setColors(0, 3);
    Cmdok.setColors(0, 6);
    // The tab order differs from the order of construction: Dir1 comes first, one Tab reaches
    // Drive1 and two reach File1, which the tests' key scripts count on.
    Dir1.setTabIndex(0);
    Drive1.setTabIndex(1);
    File1.setTabIndex(2);
    Cmdok.setTabIndex(3);
    designDone();
    Drive1.Change = [this] { events.push_back("Drive1 Change " + Drive1.Drive()); };
    Dir1.Change = [this] { events.push_back("Dir1 Change " + Dir1.Path()); };
    File1.DblClick = [this] { events.push_back("File1 DblClick " + File1.Text()); };
    Dir1.KeyPress = [this](int& key) { events.push_back("Dir1 KeyPress " + std::to_string(key)); };
}

void DosListsTest::open() {
    drive.makeDir("MORAK");
    // Must come before the window, whose lists are constructed with a reference to it.
    fs = std::make_unique<dos::FileSystem>(drives_, drive.root() / "MORAK");
    app = std::make_unique<Application>(term);
    w = std::make_unique<ListsWindow>(*app, *fs);
    w->show();
    w->Dir1.Refresh();
    w->File1.Refresh();
    app->refresh();
}

std::vector<std::string> DosListsTest::linesOf(const ListView& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.ListCount(); ++i) {
        lines.push_back(list.List(i));
    }
    return lines;
}

}  // namespace ui::testing
