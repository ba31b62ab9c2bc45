/*
 * Undoes a catalogue change and shows what went wrong. The undo is an argument of the reporting
 * call, so it has finished before the first box opens.
 */
#include "catalog/ArchiverFailure.h"

#include <optional>
#include <string>

#include "ui/dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

std::optional<std::string> TakeBack(const std::function<void()>& takeBack) {
    try {
        takeBack();
    } catch (const dos::DosError& e) {
        // Only a DosError becomes text for the second box; another exception passes through, and
        // then TakeBackAndReport shows no box.
        return e.what();
    }
    return std::nullopt;
}

void ReportArchiverFailure(ui::Application& app, std::string_view text,
                           const std::optional<std::string>& takeBackFailure) {
    ui::ReportFailure(app, text, "ERROR");
    if (takeBackFailure) {
        ui::ReportFailure(app, *takeBackFailure, "ERROR");
    }
}

void TakeBackAndReport(ui::Application& app, const std::function<void()>& takeBack,
                       std::string_view text) {
    ReportArchiverFailure(app, text, TakeBack(takeBack));
}

}  // namespace catalog
