#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "catalog/ArchiverCommands.h"
#include "catalog/Extraction.h"
#include "catalog/FileNames.h"
#include "cli/Archivers.h"
#include "cli/Changes.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "cli/Text.h"
#include "dos/DosError.h"

namespace cli {

namespace {

// The destination as the unzipper is given it: the host directory, ending in '/'. Nothing,
// after saying why, when it is no directory.
[[nodiscard]] std::optional<std::string> Destination(const std::string& typed,
                                                     const Context& context) {
    const std::optional<std::filesystem::path> path = HostPath(typed, context);
    if (!path) {
        return std::nullopt;
    }
    const std::string shown = context.shown(typed);
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        context.say(shown + ": " +
                    (missing ? "Path not found" : dos::errorText(dos::errorFromErrno(errno))));
        return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) {
        context.say(shown + ": not a directory");
        return std::nullopt;
    }
    std::string dir = path->string();
    if (!dir.ends_with('/')) {
        dir += '/';
    }
    return dir;
}

}  // namespace

// Extracts the entry's file into DIR as Extract does, asking nothing: a file of its name there
// stays unless --force says to replace it, and then the unzipper alone decides, so one that
// appears meanwhile is still never replaced unasked.
int RunExtract(const Invocation& invocation, const Context& context) {
    const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
    if (group == nullptr) {
        return kNoSuch;
    }
    const bool force = invocation.has("--force");
    const dos::FileSystem& fs = context.catalogue();
    try {
        const std::optional<catalog::Entry> entry =
            NamedEntry(*group, invocation.arguments[1], catalog::Live::listed, context);
        if (!entry) {
            return kNoSuch;
        }
        const std::string& typedDir = invocation.arguments[2];
        const std::optional<std::string> dir = Destination(typedDir, context);
        if (!dir) {
            return kNotDone;
        }
        const std::string& member = entry->record.fileName;
        const std::string name(catalog::WithoutBlanks(member));
        // "x/Dup.c": the directory as typed, a file of it as it is spelt there.
        const auto shownIn = [&](std::string_view file) {
            return context.shown(typedDir) + (typedDir.ends_with('/') ? "" : "/") + FieldText(file);
        };
        // A record named like a catalogue file (a foreign one) must not replace that file.
        if (catalog::IsCatalogueFile(fs, *dir + name)) {
            context.say(shownIn(name) + ": File name not allowed in MORAK.");
            return kNotDone;
        }
        if (!force) {
            if (const std::optional<std::string> there = catalog::DestinationFile(fs, *dir, name)) {
                context.say(shownIn(*there) + " already exists (--force replaces it)");
                return kNotDone;
            }
        }
        if (!ArchiversPresent({Archiver::pkunzip}, context)) {
            return kNotDone;
        }
        // Held, so that a Ctrl+C while PKUNZIP waits for the archive's lock gives the wait up
        // and ends PKUNZIP, rather than this command alone.
        const HeldSignals held(context);
        const catalog::ArchiverRun run = catalog::RunExtract(
            fs, context.helpers, group->baseName, member, *dir, {},
            force ? catalog::ExistingFile::replace : catalog::ExistingFile::keep);
        if (!run.ok()) {
            context.say("Cannot extract file " + catalog::ShownName(member) + ". (" +
                        RunFailure(run, "pkunzip") + ")");
            return kNotDone;
        }
    } catch (const dos::DosError& e) {
        context.say(std::string(group->displayName) + ": " + e.what());
        return kNotDone;
    }
    return kDone;
}

}  // namespace cli
