/*
 * Gives the operations one shared form for their Yes/No question and their failure messages, each
 * built as text and handed to MsgBox or ReportFailure.
 */
#include "operations/Questions.h"

#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"

namespace catalog {

bool AskedYes(ui::Application& app, std::string_view question) {
    app.discardTypeahead();
    // Only the yes result counts as consent; any other end of the box is a No.
    return ui::MsgBox(app, question, ui::MsgBoxButtons::yesNo, "MORAK") == ui::MsgBoxResult::yes;
}

void ReportArchiverFailure(ui::Application& app, std::string_view text, const ArchiverRun& run,
                           const std::optional<std::string>& takeBackFailure) {
    std::string shown(text);
    // An empty reason adds no line break either, so the box shows the text alone.
    if (!run.reason.empty()) {
        shown += "\n" + run.reason;
    }
    ui::ReportFailure(app, shown, "ERROR");
    if (takeBackFailure) {
        ui::ReportFailure(app, *takeBackFailure, "ERROR");
    }
}

void ReportCutShortLeft(ui::Application& app, std::string_view text, std::string_view failure) {
    ui::ReportFailure(app,
                      std::string(text) + "\nAn operation cut short cannot be finished now (" +
                          std::string(failure) + ").",
                      "ERROR");
}

}  // namespace catalog
