#include "cli/Archivers.h"

#include <unistd.h>

#include <string>

#include "archivers/ArchiveNames.h"
#include "dos/DosError.h"

namespace cli {

namespace {

struct ArchiverLink {
    Archiver archiver;
    std::string_view link;
    std::string_view program;  // MORAK's own, in libexec/morak
    std::string_view without;  // what cannot be done without it
};

constexpr ArchiverLink kLinks[] = {
    {Archiver::pkzip, "C:\\PKZIP.EXE", "pkzip",
     "MORAK does not start, and no file can be added or removed"},
    {Archiver::pkunzip, "C:\\PKUNZIP.EXE", "pkunzip",
     "MORAK does not start, and no file can be viewed or extracted"},
    // No start looks for a link to it, and what runs is the helper: its link is no matter.
    {Archiver::ukaz, "", "ukaz",
     "no file can be added (it lists the archive for the duplicate check)"},
};

[[nodiscard]] const ArchiverLink& linkOf(Archiver archiver) {
    for (const ArchiverLink& link : kLinks) {
        if (link.archiver == archiver) {
            return link;
        }
    }
    return kLinks[0];
}

// As the start looks: a link to no program (its target gone) is missing too.
[[nodiscard]] bool linked(const dos::FileSystem& fs, const ArchiverLink& link) {
    if (link.link.empty()) {
        return true;
    }
    try {
        return fs.fileExists(link.link);
    } catch (const dos::DosError&) {
        return false;  // drive C not ready
    }
}

// What runs is the installation's own helper, whatever the link leads to: it must be there too.
[[nodiscard]] bool installed(const catalog::Helpers& helpers, const ArchiverLink& link) {
    return ::access(helpers.program(link.program).c_str(), X_OK) == 0;
}

}  // namespace

bool ArchiversPresent(std::initializer_list<Archiver> archivers, const Context& context) {
    for (const Archiver archiver : archivers) {
        const ArchiverLink& link = linkOf(archiver);
        if (!linked(context.catalogue(), link)) {
            context.say("the archiver " + std::string(link.link) + " is missing: nothing done");
            return false;
        }
        if (!installed(context.helpers, link)) {
            context.say("MORAK's own " + std::string(link.program) + " (" +
                        archivers::escaped(context.helpers.program(link.program).string()) +
                        ") is missing: nothing done");
            return false;
        }
    }
    return true;
}

std::vector<store::Problem> CheckArchivers(const dos::FileSystem& fs,
                                           const catalog::Helpers& helpers) {
    std::vector<store::Problem> problems;
    for (const ArchiverLink& link : kLinks) {
        if (!installed(helpers, link)) {
            problems.push_back(
                store::Problem{store::ProblemKind::archiverMissing, nullptr,
                               archivers::escaped(helpers.program(link.program).string()),
                               "missing: " + std::string(link.without) + "; install MORAK again"});
        } else if (!linked(fs, link)) {
            problems.push_back(store::Problem{
                store::ProblemKind::archiverMissing, nullptr, std::string(link.link),
                "missing: " + std::string(link.without) + "; link it to MORAK's own " +
                    std::string(link.program) + " (libexec/morak/" + std::string(link.program) +
                    "), as a start in the per-user installation does"});
        }
    }
    return problems;
}

}  // namespace cli
