#include "catalog/ArchiverFailure.h"

#include <optional>
#include <string>

#include "ui/dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

void TakeBackAndReport(ui::Application& app, const std::function<void()>& takeBack,
                       std::string_view text) {
    std::optional<std::string> takeBackFailure;
    try {
        takeBack();
    } catch (const dos::DosError& e) {
        takeBackFailure = e.what();
    }
    ui::ReportFailure(app, text, "ERROR");
    if (takeBackFailure) {
        ui::ReportFailure(app, *takeBackFailure, "ERROR");
    }
}

}  // namespace catalog
