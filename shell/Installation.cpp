#include "shell/Installation.h"

#include <optional>
#include <string_view>
#include <utility>

#include "dos/DosError.h"
#include "dos/HostSetup.h"

namespace shell {

namespace {

constexpr const char* kCatalogue = "C:\\MORAK";

struct ArchiverLink {
    const char* link;
    const char* program;
};
constexpr ArchiverLink kArchiverLinks[] = {
    {"PKZIP.EXE", "pkzip"},
    {"PKUNZIP.EXE", "pkunzip"},
    {"UKAZ.EXE", "ukaz"},
};

[[nodiscard]] bool HoldsCatalogue(const dos::FileSystem& fs) {
    try {
        return fs.fileExists("SKUPINY.CIT");
    } catch (const dos::DosError&) {
        // A directory that cannot be examined counts as holding no catalogue, so the start goes on
        // to the per-user installation.
        return false;
    }
}

// Makes C:\MORAK unless it is there; true when it was made now.
[[nodiscard]] bool MakeCatalogue(const dos::FileSystem& fs, const std::filesystem::path& root,
                                 const InstallationSource& source) {
    if (fs.directoryExists(kCatalogue)) {
        return false;
    }
    // Checked before anything is published, so a source without its group list stops the start
    // instead of being copied.
    if (!fs.fileExists((source.files / "SKUPINY.CIT").string())) {
        throw InstallationError("the files of a new installation are missing from " +
                                source.files.string());
    }
    return dos::publishCopy(source.files, root / "MORAK");
}

// A link MORAK made leads to an installation's helper of its name (".../libexec/morak/pkzip"):
// another installation's, or this one's before an upgrade moved it.
[[nodiscard]] bool LeadsToAHelper(const std::filesystem::path& target, std::string_view program) {
    const std::filesystem::path dir = target.parent_path();
    return target.filename() == program && dir.filename() == "morak" &&
           dir.parent_path().filename() == "libexec";
}

// The links lead to the running program's own helpers: a missing or dead one is made, one MORAK
// made for another installation is pointed here; the user's own files and links stay.
void LinkArchivers(const std::filesystem::path& root, const InstallationSource& source) {
    for (const ArchiverLink& archiver : kArchiverLinks) {
        dos::linkUnlessPresent(root / archiver.link, source.archivers / archiver.program,
                               [&archiver](const std::filesystem::path& target) {
                                   return LeadsToAHelper(target, archiver.program);
                               });
    }
}

}  // namespace

StartPlace ChooseStartPlace(dos::DriveMap drives, const std::filesystem::path& cwd,
                            const InstallationSource& source) {
    if (!drives.isDefault() || HoldsCatalogue(dos::FileSystem(drives, cwd))) {
        return StartPlace{std::move(drives), cwd, {}};
    }
    const std::optional<std::filesystem::path> root = drives.root('C');
    if (!root) {
        throw InstallationError(
            "there is no drive C: for the installation (set HOME or MORAK_DRIVE_C)");
    }
    try {
        dos::makePrivateDirectories(*root);
        const dos::DirectoryLock lock(*root);
        drives.addHomeDrive();
        const dos::FileSystem fs(drives, *root);
        const bool made = MakeCatalogue(fs, *root, source);
        LinkArchivers(*root, source);
        std::filesystem::path catalogue = fs.toHost(kCatalogue);
        std::string notice;
        if (made) {
            notice = "morak: made a new installation in " + catalogue.string() + " (C:\\MORAK)";
        }
        return StartPlace{std::move(drives), std::move(catalogue), std::move(notice)};
    } catch (const dos::DosError& e) {
        throw InstallationError("cannot make the installation in " + root->string() + ": " +
                                e.what());
    } catch (const InstallationError& e) {
        throw InstallationError("cannot make the installation in " + root->string() + ": " +
                                e.what());
    }
}

}  // namespace shell
