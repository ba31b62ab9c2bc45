#include "cli/Archivers.h"

#include <string>

#include "ui/dos/DosError.h"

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
    {Archiver::ukaz, "C:\\UKAZ.EXE", "ukaz",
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
[[nodiscard]] bool present(const dos::FileSystem& fs, const ArchiverLink& link) {
    try {
        return fs.fileExists(link.link);
    } catch (const dos::DosError&) {
        return false;  // drive C not ready
    }
}

}  // namespace

bool ArchiversPresent(std::initializer_list<Archiver> archivers, const Context& context) {
    for (const Archiver archiver : archivers) {
        const ArchiverLink& link = linkOf(archiver);
        if (!present(context.catalogue(), link)) {
            context.say("the archiver " + std::string(link.link) + " is missing: nothing done");
            return false;
        }
    }
    return true;
}

std::vector<Problem> CheckArchivers(const dos::FileSystem& fs) {
    std::vector<Problem> problems;
    for (const ArchiverLink& link : kLinks) {
        if (!present(fs, link)) {
            problems.push_back(Problem{
                ProblemKind::archiverMissing, nullptr, std::string(link.link),
                "missing: " + std::string(link.without) + "; link it to MORAK's own " +
                    std::string(link.program) + " (libexec/morak/" + std::string(link.program) +
                    "), as a start in the per-user installation does"});
        }
    }
    return problems;
}

}  // namespace cli
