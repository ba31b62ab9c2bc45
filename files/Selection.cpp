/*
 * Both functions read the Text of the List1 control in a window found by name; a control that is
 * not a list box makes the cast throw std::bad_cast.
 */
#include "files/Selection.h"

#include "names/WindowNames.h"
#include "ui/forms/ListBox.h"

namespace files {

namespace {

[[nodiscard]] std::string SelectedLine(const ui::Application& app, std::string_view window) {
    return dynamic_cast<ui::ListBox&>(app.control(window, win::List1)).Text();
}

}  // namespace

std::string CurrentGroup(const ui::Application& app) {
    return SelectedLine(app, win::frmSkupiny);
}

std::string CurrentEntry(const ui::Application& app) {
    return SelectedLine(app, win::frmSoubory);
}

}  // namespace files
