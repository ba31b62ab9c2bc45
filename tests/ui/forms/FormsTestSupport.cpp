/*
 * Steps an application until its scripted terminal input is used up.
 */
#include "FormsTestSupport.h"

namespace ui::testing {

void runScript(Application& app, const HeadlessBackend& term) {
    while (!term.scriptDone()) {
        app.step(60'000);
    }
    app.refresh();
}

}  // namespace ui::testing
