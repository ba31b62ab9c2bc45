#pragma once

#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/ArchiverCommands.h"
#include "catalog/GroupTable.h"
#include "catalog/RecordRewrite.h"
#include "cli/Command.h"
#include "store/Recovery.h"

// What the commands that change the catalogue (add, edit, remove, extract, check --repair)
// share.
namespace cli {

// A path as a shell user types it: absolute, or relative to the shell's working directory.
// Nothing, after saying why, for a relative path when the working directory is gone.
[[nodiscard]] std::optional<std::filesystem::path> HostPath(const std::string& typed,
                                                            const Context& context);

// What a failed archiver run said, for a message: its own one-line reason, else why it could
// not start, else its exit status.
[[nodiscard]] std::string RunFailure(const catalog::ArchiverRun& run, std::string_view program);

// Whether this user may change the catalogue (write its directory); where not, it says so
// ("DIR: The catalogue is read-only for this user."), and the command changes nothing.
[[nodiscard]] bool MayChangeCatalogue(const Context& context);

// Before a group is changed, an add or remove that another run left halfway is finished or
// undone, as the files window does when it opens the group, and each thing done is said. False,
// after saying why, when that cannot be done now: the note must not be written over.
[[nodiscard]] bool RecoveredFirst(const catalog::Group& group, const Context& context);

// What a change found left by a dead run, under its own hold of the group's lock: each thing
// finished or undone said as RecoveredFirst says it; false, after saying why, when that could not
// be done, and the change did nothing.
[[nodiscard]] bool CutShortFinished(const catalog::Group& group, const store::CutShort& cutShort,
                                    const Context& context);

// Whether the group's counter can be read, before anything is written, so that a group without
// one says which file is wrong; false after saying so.
[[nodiscard]] bool CounterReadable(const catalog::GroupFiles& files, const Context& context);

// The entry a command line names (FILE, without regard to case), live in that sense, or nothing
// after saying that the group holds no such file (the command then ends with kNoSuch).
[[nodiscard]] std::optional<catalog::Entry> NamedEntry(const catalog::Group& group,
                                                       const std::string& name, catalog::Live live,
                                                       const Context& context);

// SIGINT, SIGTERM, SIGHUP and SIGPIPE (a reader of the output gone) held while the catalogue is
// being changed, so that none cuts an add or a remove off halfway: they take effect, as they
// would have, once the change is done and what the command had to say has gone out. The
// archivers start with none held.
class HeldSignals {
public:
    explicit HeldSignals(const Context& context);
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals();

private:
    const Context& context_;
    sigset_t before_{};
};

}  // namespace cli
