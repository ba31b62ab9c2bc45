#include <optional>
#include <string>

#include "catalog/GroupTable.h"
#include "catalog/RecordRewrite.h"
#include "cli/Changes.h"
#include "cli/CommandRuns.h"
#include "cli/Fields.h"
#include "cli/Groups.h"
#include "dos/DosError.h"

namespace cli {

// Rewrites the named fields of the entry's live record in place, the others as they are, as
// Edit Header writes its record: only while it is still that live record.
int RunEdit(const Invocation& invocation, const Context& context) {
    const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
    if (group == nullptr) {
        return kNoSuch;
    }
    const auto fields = GivenFields(invocation, context);
    if (!fields) {
        return kBadUsage;
    }
    if (fields->empty()) {
        context.say("nothing to change: give the fields to rewrite ('morak edit --help')");
        return kBadUsage;
    }
    if (!MayChangeCatalogue(context)) {
        return kNotDone;
    }
    const HeldSignals held(context);
    if (!RecoveredFirst(*group, context)) {
        return kNotDone;
    }
    const std::string& name = invocation.arguments[1];
    try {
        const std::optional<catalog::Entry> entry =
            NamedEntry(*group, name, catalog::Live::found, context);
        if (!entry) {
            return kNoSuch;
        }
        catalog::CatalogueRecord edited = entry->record;
        for (const auto& [field, text] : *fields) {
            edited.field(field) = text;
        }
        if (!catalog::RewriteLiveRecord(context.catalogue(),
                                        catalog::LookupGroup(group->displayName), entry->number,
                                        entry->record.fileName, edited)) {
            SayNoSuchFile(*group, name, context);  // removed by another run meanwhile
            return kNoSuch;
        }
    } catch (const dos::DosError& e) {
        context.say(catalog::FilesOf(*group).recordFile + ": " + e.what());
        return kNotDone;
    }
    return kDone;
}

}  // namespace cli
