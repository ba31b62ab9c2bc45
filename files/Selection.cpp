#include "files/Selection.h"

#include "ui/forms/ListBox.h"

namespace files {

namespace {
std::string selectedLine(const ui::Application& app, const char* window) {
    auto* list = dynamic_cast<ui::ListBox*>(app.findControl(window, "List1"));
    return list == nullptr ? std::string() : list->Text();
}
}  // namespace

std::string CurrentGroup(const ui::Application& app) { return selectedLine(app, "frmSkupiny"); }

std::string CurrentEntry(const ui::Application& app) { return selectedLine(app, "frmSoubory"); }

std::string EntryFileName(const std::string& entryLine) {
    return entryLine.size() <= 12 ? entryLine : entryLine.substr(entryLine.size() - 12);
}

}  // namespace files
