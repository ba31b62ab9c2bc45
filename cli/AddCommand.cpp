#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "catalog/FileNames.h"
#include "cli/Archivers.h"
#include "cli/Changes.h"
#include "cli/CommandRuns.h"
#include "cli/Fields.h"
#include "cli/Groups.h"
#include "dos/DosError.h"
#include "store/Filing.h"

namespace cli {

namespace {

// The file an add is given, as the shell user named it.
struct Original {
    std::filesystem::path path;  // absolute: how PKZIP is given it
    std::string shown;           // as typed, for messages
    std::string name;            // its own name: the entry's file name
    struct stat st {};
};

// The file to add: a regular file (a FIFO would hold PKZIP forever, a directory is no file)
// whose name the catalogue can hold and is none of the catalogue's own names, wherever it lies,
// as the add picker lets through.
[[nodiscard]] std::optional<Original> FileToAdd(const std::string& typed, const Context& context) {
    std::optional<std::filesystem::path> path = HostPath(typed, context);
    if (!path) {
        return std::nullopt;
    }
    Original original{*path, context.shown(typed), path->filename().string()};
    if (::stat(original.path.c_str(), &original.st) != 0) {
        context.say(original.shown + ": " + dos::errorText(dos::errorFromErrno(errno)));
        return std::nullopt;
    }
    if (!S_ISREG(original.st.st_mode)) {
        context.say(original.shown + ": not a regular file");
        return std::nullopt;
    }
    if (!catalog::FitsCatalogue(original.name) || catalog::IsCatalogueName(original.name)) {
        context.say(original.shown + ": File name not allowed in MORAK.");
        return std::nullopt;
    }
    return original;
}

// The original goes only when it is still the file PKZIP read: one changed or replaced
// meanwhile stays, as it is not what was filed.
[[nodiscard]] int DeleteOriginal(const Original& original, const Context& context) {
    struct stat now {};
    if (::stat(original.path.c_str(), &now) != 0 || now.st_dev != original.st.st_dev ||
        now.st_ino != original.st.st_ino || now.st_size != original.st.st_size ||
        now.st_mtim.tv_sec != original.st.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != original.st.st_mtim.tv_nsec) {
        context.say(original.shown + " changed while it was filed: filed, but not deleted");
        return kNotDone;
    }
    try {
        context.catalogue().remove(original.path.string());
    } catch (const dos::DosError& e) {
        context.say(original.shown + ": " + e.what() + ": filed, but not deleted");
        return kNotDone;
    }
    return kDone;
}

}  // namespace

// Files a file as Add new does, the header given by the options: the same refusals, the
// duplicate check and the filing under the group's lock with its intent note; a failed PKZIP
// leaves no live record.
int RunAdd(const Invocation& invocation, const Context& context) {
    const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
    if (group == nullptr) {
        return kNoSuch;
    }
    const auto fields = GivenFields(invocation, context);
    if (!fields) {
        return kBadUsage;
    }
    const std::optional<Original> original = FileToAdd(invocation.arguments[1], context);
    if (!original || !MayChangeCatalogue(context) ||
        !ArchiversPresent({Archiver::ukaz, Archiver::pkzip}, context)) {
        return kNotDone;
    }
    catalog::CatalogueRecord record;
    record.fileName = original->name;
    for (const auto& [field, text] : *fields) {
        record.field(field) = text;
    }
    const catalog::GroupFiles files = catalog::LookupGroup(group->displayName);
    const std::string shown = catalog::ShownName(original->name);
    const HeldSignals held(context);
    if (!RecoveredFirst(*group, context) || !CounterReadable(files, context)) {
        return kNotDone;
    }
    try {
        const store::FilingOutcome outcome = store::FileIntoGroup(
            context.catalogue(), context.helpers, files, record, original->path.string());
        if (!CutShortFinished(*group, outcome.cutShort, context)) {
            return kNotDone;
        }
        switch (outcome.result) {
            case store::Filed::yes:
                return invocation.has("--delete-original") ? DeleteOriginal(*original, context)
                                                           : kDone;
            case store::Filed::duplicate:
                context.say("File " + shown + " already in MORAK.");
                return kNotDone;
            case store::Filed::archiverFailed:
                context.say("Cannot add file " + shown + " to MORAK. (" +
                            RunFailure(outcome.run, "pkzip") + ")" +
                            (outcome.takeBackFailure
                                 ? "; its record is taken back at the next start (" +
                                       *outcome.takeBackFailure + ")"
                                 : ""));
                return kNotDone;
            case store::Filed::cutShortLeft:  // said just now
                return kNotDone;
        }
    } catch (const dos::DosError& e) {
        context.say("Cannot add file " + shown + " to MORAK. (" + e.what() + ")");
    }
    return kNotDone;
}

}  // namespace cli
