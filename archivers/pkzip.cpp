#include <malloc.h>

#include <string>
#include <variant>
#include <vector>

#include "archivers/Commands.h"
#include "archivers/Operations.h"
#include "archivers/Progress.h"
#include "archivers/Tool.h"
#include "dos/FileSystem.h"

// pkzip -a ARCH PATH adds or replaces a file, pkzip -a ARCH @LIST adds the files a list names;
// pkzip -d ARCH MEMBER takes a member out.
int main(int argc, char** argv) {
    // Each member's deflate state (about 270 KB) is freed when the member is written: kept in
    // the heap rather than given back to the system, it costs the next member no fresh pages,
    // which for a thousand small files of an import was a third of the run.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_TOP_PAD, 1 << 20);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto answered = archivers::answerQuestion(
            args, {"pkzip", archivers::pkzipUsage, archivers::pkzipHelp})) {
        return *answered;
    }
    const auto command = archivers::parsePkzip(args);
    if (!command) {
        return archivers::usageError(archivers::pkzipUsage);
    }
    return archivers::runTool(
        "pkzip", archivers::Output::result,
        [&](const dos::FileSystem& fs, archivers::Progress& progress) {
            if (const auto* add = std::get_if<archivers::AddCommand>(&*command)) {
                return archivers::addFile(fs, *add, progress);
            }
            if (const auto* list = std::get_if<archivers::AddListCommand>(&*command)) {
                return archivers::addFiles(fs, *list, progress);
            }
            return archivers::deleteMember(fs, std::get<archivers::DeleteCommand>(*command),
                                           progress);
        });
}
