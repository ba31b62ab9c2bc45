#pragma once

#include <ostream>
#include <string_view>

namespace ui {

class Application;

enum class MsgBoxButtons { ok, yesNo, yesNoCancel };
enum class MsgBoxResult { ok, yes, no, cancel };

// A modal box with a text (CR LF or LF breaks lines), a title and its buttons, centred on the
// screen: a window of a label and command buttons, drawn in the look of the screen settings like
// every window. Nothing else is dispatched and no timer fires while it waits. The first button
// has the focus; arrows and Tab move it, Enter or Space chooses it, a button's letter (O, Y, N,
// C, also with Alt) chooses directly, Esc chooses OK or Cancel where the box has them, and a
// click chooses a button. What lay beneath is put back afterwards, also over direct screen
// output, and the focus and order of the windows are as they were.
MsgBoxResult MsgBox(Application& app, std::string_view text, MsgBoxButtons buttons,
                    std::string_view title);

std::ostream& operator<<(std::ostream& os, MsgBoxResult result);
std::ostream& operator<<(std::ostream& os, MsgBoxButtons buttons);
// For GoogleTest, which finds these beside the types.
void PrintTo(MsgBoxResult result, std::ostream* os);
void PrintTo(MsgBoxButtons buttons, std::ostream* os);

}  // namespace ui
