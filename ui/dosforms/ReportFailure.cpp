/*
 * Turns an exception into its standard text and hands it to the text form, which beeps before it
 * opens the box.
 */
#include "ui/dosforms/ReportFailure.h"

#include <string>

#include "dos/DosError.h"
#include "ui/forms/MessageBox.h"

namespace ui {

void ReportFailure(Application& app, const std::exception& failure, std::string_view title) {
    ReportFailure(app, dos::errorTextOf(failure), title);
}

void ReportFailure(Application& app, std::string_view text, std::string_view title) {
    app.errorBeep();
    MsgBox(app, text, MsgBoxButtons::ok, title);
}

}  // namespace ui
