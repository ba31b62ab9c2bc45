#include <optional>
#include <string>
#include <vector>

#include "catalog/FileNames.h"
#include "cli/Archivers.h"
#include "cli/Changes.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "cli/Text.h"
#include "dos/DosError.h"
#include "dos/NameCase.h"
#include "store/GroupArchive.h"
#include "store/Removal.h"

namespace cli {

namespace {

// Says what kept the remove from being done, if anything, and gives the command's status.
[[nodiscard]] int ReportRemoval(const store::RemovalOutcome& outcome, const catalog::Group& group,
                                const std::string& name, const std::string& shown,
                                const Context& context) {
    if (!CutShortFinished(group, outcome.cutShort, context)) {
        return kNotDone;
    }
    switch (outcome.result) {
        case store::Removed::yes:
            return kDone;
        case store::Removed::notFound:
            SayNoSuchFile(group, name, context);
            return kNoSuch;
        case store::Removed::archiverFailed:
            context.say("Cannot remove file " + shown + " from MORAK. (" +
                        RunFailure(outcome.run, "pkzip") + ")" +
                        (outcome.takeBackFailure ? "; the entry comes back at the next start (" +
                                                       *outcome.takeBackFailure + ")"
                                                 : ""));
            return kNotDone;
        case store::Removed::cutShortLeft:  // said just now
            return kNotDone;
    }
    return kNotDone;
}

// The member of that name, without regard to case, that no listed entry names: the stored name.
[[nodiscard]] std::optional<std::string> UnlistedMember(const catalog::GroupFiles& files,
                                                        std::string_view name,
                                                        const Context& context) {
    for (const std::string& member : store::StoredMemberNames(context.catalogue(), files)) {
        if (dos::sameName(member, name)) {
            return member;
        }
    }
    return std::nullopt;
}

}  // namespace

// Removes the entry as Remove does, without the question: its record becomes the deleted form
// and PKZIP takes its member out; a failed PKZIP puts the record back. A member without a
// listed entry (its record lost) is taken out of the archive alone, so that after 'morak show'
// has got it out it can be filed again.
int RunRemove(const Invocation& invocation, const Context& context) {
    const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
    if (group == nullptr) {
        return kNoSuch;
    }
    const catalog::GroupFiles files = catalog::LookupGroup(group->displayName);
    const std::string& name = invocation.arguments[1];
    if (!MayChangeCatalogue(context)) {
        return kNotDone;
    }
    const HeldSignals held(context);
    if (!RecoveredFirst(*group, context)) {
        return kNotDone;
    }
    try {
        const std::optional<std::string> name852 = FromArgument(name, context.out.locale());
        const std::optional<catalog::Entry> entry =
            name852 ? catalog::FindEntryNamed(context.catalogue(), files, *name852,
                                              catalog::Live::found)
                    : std::nullopt;
        if (entry) {
            if (!ArchiversPresent({Archiver::pkzip}, context)) {
                return kNotDone;
            }
            return ReportRemoval(store::RemoveFromGroup(context.catalogue(), context.helpers, files,
                                                        entry->number, entry->record.fileName),
                                 *group, name, catalog::ShownName(entry->record.fileName), context);
        }
        // Member names as show matches them.
        const std::optional<std::string> member =
            UnlistedMember(files, MemberArgument(name, context), context);
        if (!member) {
            SayNoSuchFile(*group, name, context);
            return kNoSuch;
        }
        if (!ArchiversPresent({Archiver::pkzip}, context)) {
            return kNotDone;
        }
        return ReportRemoval(
            store::RemoveUnlistedMember(context.catalogue(), context.helpers, files, *member),
            *group, name, catalog::ShownName(*member), context);
    } catch (const dos::DosError& e) {
        context.say(std::string(group->displayName) + ": " + e.what());
        return kNotDone;
    }
}

}  // namespace cli
