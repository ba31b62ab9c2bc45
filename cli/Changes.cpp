/*
 * Steps that the commands share before and around a change to the catalogue. The checks say what
 * is wrong through the context and return false or nothing, so a caller only has to stop. An
 * operation cut short is finished before new work on the group begins, since the refusal promises
 * that nothing was done. HeldSignals spans the work, so that a signal does not end the program
 * between two of its steps.
 */
#include "cli/Changes.h"

#include <exception>

#include "archivers/ArchiveNames.h"
#include "catalog/CounterFile.h"
#include "catalog/ReadOnly.h"
#include "cli/Groups.h"
#include "cli/Text.h"
#include "dos/DosError.h"

namespace cli {

// The path is joined as typed and not normalised: "sub/X.C" in /home/u gives /home/u/sub/X.C, and
// ".." stays in it.
std::optional<std::filesystem::path> HostPath(const std::string& typed, const Context& context) {
    const std::filesystem::path path(typed);
    if (path.is_absolute()) {
        return path;
    }
    // Joining onto an empty directory would give a relative path back, where callers count on an
    // absolute one. An absolute path was let through above, as it needs no working directory.
    if (context.workingDirectory.empty()) {
        context.say(context.shown(typed) +
                    ": the working directory is gone: give the path from '/'");
        return std::nullopt;
    }
    return context.workingDirectory / path;
}

// The most telling cause first: the run's own reason, then the error that kept it from starting,
// then the bare status, as in "pkzip ended with status 12".
std::string RunFailure(const catalog::ArchiverRun& run, std::string_view program) {
    if (!run.reason.empty()) {
        return run.reason;
    }
    // Must come before the status, which means nothing for a program that did not run.
    if (run.notStarted) {
        return std::string(program) + " could not be started: " + dos::errorText(*run.notStarted);
    }
    return std::string(program) + " ended with status " + std::to_string(run.status);
}

bool MayChangeCatalogue(const Context& context) {
    const dos::FileSystem& fs = context.catalogue();
    if (!catalog::ReadOnlyForUser(fs)) {
        return true;
    }
    context.say(archivers::escaped(fs.hostCwd().string()) + ": " +
                std::string(catalog::kReadOnlyText));
    return false;
}

bool RecoveredFirst(const catalog::Group& group, const Context& context) {
    store::CutShort cutShort;
    try {
        // When this throws, the list of mended things stays empty and only the failure is said.
        cutShort.done =
            store::RecoverGroup(context.catalogue(), catalog::LookupGroup(group.displayName));
    } catch (const std::exception& e) {
        cutShort.failure = dos::errorTextOf(e);
    }
    return CutShortFinished(group, cutShort, context);
}

// Also used on what a filing reports, so both sources give the same lines. What was mended is said
// even when a failure follows it.
bool CutShortFinished(const catalog::Group& group, const store::CutShort& cutShort,
                      const Context& context) {
    for (const store::Mended& mended : cutShort.done) {
        std::string line;
        AppendUtf8(line, mended.name + ": " + mended.done);
        context.say(line);
    }
    if (cutShort.failure) {
        context.say(std::string(group.displayName) +
                    ": an operation cut short cannot be finished now (" + *cutShort.failure +
                    "): nothing done");
    }
    return !cutShort.failure;
}

bool CounterReadable(const catalog::GroupFiles& files, const Context& context) {
    try {
        // The number is dropped, as only a throw matters here: a counter that can be read but
        // disagrees with the records passes.
        static_cast<void>(catalog::ReadCounter(context.catalogue(), files.counterFile));
        return true;
    } catch (const dos::DosError& e) {
        context.say(files.counterFile + ": " + e.what() + ": no file can be added to the group");
        return false;
    }
}

std::optional<catalog::Entry> NamedEntry(const catalog::Group& group, const std::string& name,
                                         catalog::Live live, const Context& context) {
    std::optional<catalog::Entry> entry;
    // A name that cannot be converted cannot be in the catalogue either, so it ends in the same
    // message as one not found.
    if (const std::optional<std::string> name852 = FromArgument(name, context.out.locale())) {
        entry = catalog::FindEntryNamed(context.catalogue(),
                                        catalog::LookupGroup(group.displayName), *name852, live);
    }
    if (!entry) {
        SayNoSuchFile(group, name, context);
    }
    return entry;
}

// Held signals stay pending and are not lost. The earlier mask is kept in before_ for the
// destructor.
HeldSignals::HeldSignals(const Context& context) : context_(context) {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&held, signal);
    }
    ::sigprocmask(SIG_BLOCK, &held, &before_);
}

// Puts back the saved mask instead of unblocking the four, so a signal that was already blocked
// before stays blocked.
HeldSignals::~HeldSignals() {
    // A signal held meanwhile ends the program the moment it is let through: what was to be
    // said goes out first.
    context_.out.flush();
    context_.err.flush();
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace cli
