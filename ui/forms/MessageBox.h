#pragma once

#include <string_view>

namespace ui {

class Application;

enum class MsgBoxButtons { ok, yesNo, yesNoCancel };
enum class MsgBoxResult { ok, yes, no, cancel };

// A modal box with a text (CR LF or LF breaks lines), a title and its buttons, centred on the
// screen. Nothing else is dispatched and no timer fires while it waits. The first button has
// the focus; arrows and Tab move it, Enter or Space chooses it, a button's letter (O, Y, N, C)
// chooses directly, Esc chooses OK or Cancel where the box has them. What lay beneath is put
// back afterwards, also over direct screen output.
MsgBoxResult MsgBox(Application& app, std::string_view text, MsgBoxButtons buttons,
                    std::string_view title);

}  // namespace ui
