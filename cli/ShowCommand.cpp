#include <string>
#include <vector>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveNames.h"
#include "archivers/ArchiveStructure.h"
#include "archivers/MemberStream.h"
#include "archivers/Reason.h"
#include "catalog/GroupTable.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "dos/DosError.h"
#include "store/GroupReader.h"

namespace cli {

// Writes the member of that name (without regard to case) as it comes out of the archive. A
// member need not have a listed entry: this is how a member that lost its record is got out.
int RunShow(const Invocation& invocation, const Context& context) {
    const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
    if (group == nullptr) {
        return kNoSuch;
    }
    const std::string name = MemberArgument(invocation.arguments[1], context);
    const catalog::GroupFiles files = catalog::FilesOf(*group);
    archivers::Progress progress;
    try {
        // As pkunzip reads it: the old archive beside an append under way, a stopped one
        // settled.
        const archivers::ArchiveReader reader = store::ReadGroupArchive(
            context.catalogue(), files, progress, archivers::StoppedAppend::settle,
            archivers::StructureChecks::directory);
        for (const std::string& note : progress.notes()) {
            context.say(note);
        }
        const auto found =
            reader.exists() ? reader.file().find(name) : std::vector<archivers::FoundMember>{};
        if (found.empty()) {
            SayNoSuchFile(*group, invocation.arguments[1], context);
            return kNoSuch;
        }
        const archivers::MemberRecord& member = archivers::preferred(found, name).record;
        progress.now("reading " + archivers::escaped(member.name) + " in " + files.archiveFile);
        (void)archivers::streamMember(
            reader.file(), member, progress, [&](const unsigned char* data, std::size_t size) {
                context.out.write(std::string_view(reinterpret_cast<const char*>(data), size));
                return context.out.failure() == 0;
            });
    } catch (const archivers::ArchiveDamage& e) {
        context.say(e.damage() + ": " + e.what());
        return kNotDone;
    } catch (const dos::DosError& e) {
        // As the archivers say it: the step that failed, and the failure's text.
        const std::string step = progress.step().empty() ? archivers::escaped(name)
                                                         : archivers::plainStep(progress.step());
        context.say(step + ": " + e.what());
        return kNotDone;
    }
    return kDone;
}

}  // namespace cli
