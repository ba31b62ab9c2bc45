#include "files/Selection.h"

#include "ui/forms/ListBox.h"

namespace files {

namespace {
std::string selectedLine(const ui::Application& app, const char* window) {
    auto* list = dynamic_cast<ui::ListBox*>(app.findControl(window, "List1"));
    return list == nullptr ? std::string() : list->Text();
}
}  // namespace

std::string CurrentGroup(const ui::Application& app) {
    return selectedLine(app, "frmSkupiny");
}

std::string CurrentEntry(const ui::Application& app) {
    return selectedLine(app, "frmSoubory");
}

}  // namespace files
