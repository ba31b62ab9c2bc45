#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveNames.h"
#include "archivers/Extraction.h"
#include "archivers/Reason.h"
#include "catalog/FileNames.h"
#include "catalog/GroupTable.h"
#include "cli/Changes.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "cli/HeadersFile.h"
#include "cli/ListedEntries.h"
#include "cli/Text.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "store/GroupReader.h"

namespace cli {

namespace {

[[nodiscard]] std::string Failure(int err) {
    return dos::errorText(dos::errorFromErrno(err));
}

// The archive's members by the upper case of their names, for the entries to find theirs.
class MembersByName {
public:
    explicit MembersByName(const archivers::ArchiveFile& archive) {
        archivers::CentralDirectory members = archive.directory();
        std::uint64_t index = 0;
        while (std::optional<archivers::MemberRecord> member = members.next()) {
            std::string key = catalog::UpperCase(member->name);
            members_.emplace_back(std::move(key),
                                  archivers::FoundMember{index++, std::move(*member)});
        }
        std::stable_sort(members_.begin(), members_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // The member of that name as the archivers find it: the one stored exactly so, else the
    // first of those that differ from it only in case.
    [[nodiscard]] const archivers::MemberRecord* find(std::string_view name) const {
        const std::string key = catalog::UpperCase(name);
        const auto [from, to] =
            std::equal_range(members_.begin(), members_.end(), Entry{key, {}},
                             [](const Entry& a, const Entry& b) { return a.first < b.first; });
        if (from == to) {
            return nullptr;
        }
        const auto exact =
            std::find_if(from, to, [&](const Entry& e) { return e.second.record.name == name; });
        return &(exact != to ? exact : from)->second.record;
    }

private:
    using Entry = std::pair<std::string, archivers::FoundMember>;
    std::vector<Entry> members_;
};

// A file written beside the folders under a hidden name of its own, then given its name: the
// headers file of a group.
class NewHeadersFile {
public:
    NewHeadersFile(int directory, std::string name)
        : directory_(directory), name_(std::move(name)) {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && !fd_.valid(); ++attempt) {
            char hidden[48];
            std::snprintf(hidden, sizeof hidden, ".%s-%08x", name_.c_str(), random());
            fd_ = dos::Fd(::openat(directory_, hidden,
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (fd_.valid()) {
                hidden_ = hidden;
            } else if (errno != EEXIST) {
                dos::throwErrno(errno);
            }
        }
        if (!fd_.valid()) {
            dos::throwErrno(EEXIST);
        }
    }
    NewHeadersFile(const NewHeadersFile&) = delete;
    NewHeadersFile& operator=(const NewHeadersFile&) = delete;
    ~NewHeadersFile() {
        if (!hidden_.empty()) {
            ::unlinkat(directory_, hidden_.c_str(), 0);
        }
    }

    // Writes the text, on the disk before it has its name, then names it: over a file of that
    // name only with replace. False when one is there and stays.
    [[nodiscard]] bool write(std::string_view text, bool replace) {
        dos::writeAll(fd_.get(), text);
        if (::fdatasync(fd_.get()) != 0) {
            dos::throwErrno(errno);
        }
        if (const int err = fd_.close(); err != 0) {
            dos::throwErrno(err);
        }
        const char* from = hidden_.c_str();
        if (replace) {
            if (::renameat(directory_, from, directory_, name_.c_str()) != 0) {
                dos::throwErrno(errno);
            }
        } else if (::renameat2(directory_, from, directory_, name_.c_str(), RENAME_NOREPLACE) !=
                   0) {
            if (errno == EEXIST) {
                return false;
            }
            if ((errno != EINVAL && errno != ENOSYS) ||
                ::linkat(directory_, from, directory_, name_.c_str(), 0) != 0) {
                if (errno == EEXIST) {
                    return false;
                }
                dos::throwErrno(errno);
            }
            ::unlinkat(directory_, from, 0);
        }
        hidden_.clear();
        return true;
    }

private:
    int directory_;
    std::string name_;
    std::string hidden_;
    dos::Fd fd_;
};

// The export of one command line into DIR: for each group its folder and headers file.
class Export {
public:
    Export(const Context& context, std::string typedDir, int directory, bool force)
        : context_(context), typedDir_(std::move(typedDir)), directory_(directory), force_(force) {
        while (typedDir_.size() > 1 && typedDir_.ends_with('/')) {
            typedDir_.pop_back();
        }
    }

    // Writes the group's entries' files and headers; false when something was not written.
    bool group(const catalog::Group& group);

private:
    [[nodiscard]] std::string shown(std::string_view below) const {
        return context_.shown(typedDir_ + (typedDir_.ends_with('/') ? "" : "/") +
                              std::string(below));
    }
    void say(const std::string& text) {
        context_.say(text);
        whole_ = false;
    }
    [[nodiscard]] std::optional<dos::Fd> folder(const std::string& base);
    void entry(std::string_view record, const archivers::ArchiveFile* archive,
               const MembersByName* members, archivers::ExtractionDirectory& folder,
               const std::string& base);

    const Context& context_;
    std::string typedDir_;
    int directory_;
    bool force_;
    bool whole_ = true;
    std::vector<std::string> seen_;  // the names of the group's entries so far, upper case
    std::string headers_;
};

// The group's folder in DIR, made when missing; a link in its place is never followed.
std::optional<dos::Fd> Export::folder(const std::string& base) {
    if (::mkdirat(directory_, base.c_str(), 0777) != 0 && errno != EEXIST) {
        say(shown(base) + ": " + Failure(errno) + "; nothing of " + base + " written");
        return std::nullopt;
    }
    dos::Fd fd(::openat(directory_, base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        const bool noDirectory = errno == ENOTDIR || errno == ELOOP;
        say(shown(base) + ": " +
            (noDirectory ? "not a directory (a link is never followed)" : Failure(errno)) +
            "; nothing of " + base + " written");
        return std::nullopt;
    }
    return fd;
}

void Export::entry(std::string_view record, const archivers::ArchiveFile* archive,
                   const MembersByName* members, archivers::ExtractionDirectory& folder,
                   const std::string& base) {
    const catalog::FieldLayout& field = catalog::fieldLayout(catalog::Field::fileName);
    const std::string name(catalog::WithoutBlanks(record.substr(field.offset, field.width)));
    const std::string target = shown(base + "/" + FieldText(name));
    std::string key = catalog::UpperCase(name);
    const auto at = std::lower_bound(seen_.begin(), seen_.end(), key);
    if (at != seen_.end() && *at == key) {
        say(target + ": another entry of the group has this name; not written");
        return;
    }
    seen_.insert(at, std::move(key));
    const archivers::MemberRecord* member = members != nullptr ? members->find(name) : nullptr;
    if (member == nullptr) {
        say(target + ": " + base + ".ZIP holds no such file; not written");
        return;
    }
    archivers::Progress progress;
    try {
        (void)archivers::extractMember(
            *archive, *member, folder,
            force_ ? archivers::Existing::replace : archivers::Existing::keep, progress);
    } catch (const dos::DosError& e) {
        if (e.code() == dos::ErrorCode::FileAlreadyExists) {
            say(target + " already exists (--force replaces it)");
        } else if (e.code() == dos::ErrorCode::BadFileName) {
            say(target + ": a name the target cannot hold; not written");
        } else {
            say(target + ": " + archivers::plainStep(progress.step()) + ": " + e.what());
        }
        return;
    }
    AppendEntryLine(headers_, record);
}

bool Export::group(const catalog::Group& group) {
    const catalog::GroupFiles files = catalog::FilesOf(group);
    const std::string& base = files.baseName;
    whole_ = true;
    seen_.clear();
    headers_ = HeadersLine();
    try {
        const std::optional<dos::Fd> held = folder(base);
        if (!held) {
            return false;
        }
        // Its entries read once: each entry's file is looked for among them, in any case.
        archivers::ExtractionDirectory into(held->get());
        into.readEntries();
        archivers::Progress progress;
        const archivers::ArchiveReader reader =
            store::ReadGroupArchive(context_.catalogue(), files, progress);
        const std::optional<MembersByName> members =
            reader.exists() ? std::optional<MembersByName>(reader.file()) : std::nullopt;
        ForEachListedEntry(context_.catalogue(), group, [&](std::string_view record) {
            entry(record, reader.exists() ? &reader.file() : nullptr, members ? &*members : nullptr,
                  into, base);
        });
        NewHeadersFile headers(directory_, base + ".tsv");
        if (!headers.write(headers_, force_)) {
            say(shown(base + ".tsv") + " already exists (--force replaces it)");
        }
    } catch (const std::exception& e) {
        say(std::string(group.displayName) + ": " + dos::errorTextOf(e));
    }
    return whole_;
}

// Whether a group has an entry to export: --all leaves out the groups without one.
[[nodiscard]] bool HasEntries(const dos::FileSystem& fs, const catalog::Group& group) {
    bool any = false;
    try {
        ForEachListedEntry(fs, group, [&](std::string_view) { any = true; });
    } catch (const std::exception&) {
        return true;  // its export says what is wrong
    }
    return any;
}

// DIR held open, made when missing: the user named it, so a link to it is followed.
[[nodiscard]] std::optional<dos::Fd> Destination(const std::string& typed, const Context& context) {
    const std::optional<std::filesystem::path> path = HostPath(typed, context);
    if (!path) {
        return std::nullopt;
    }
    if (::mkdir(path->c_str(), 0777) != 0 && errno != EEXIST) {
        context.say(context.shown(typed) + ": " +
                    (errno == ENOENT ? std::string("Path not found") : Failure(errno)));
        return std::nullopt;
    }
    dos::Fd fd(::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        context.say(context.shown(typed) + ": " +
                    (errno == ENOTDIR ? std::string("not a directory") : Failure(errno)));
        return std::nullopt;
    }
    return fd;
}

}  // namespace

// Writes every listed entry's file of a group (or of every group with entries) into
// DIR/<base name>/, and its headers as DIR/<base name>.tsv, replacing nothing unless --force;
// what is not written is said. The files are on the disk when the command ends.
int RunExport(const Invocation& invocation, const Context& context) {
    const bool all = invocation.has("--all");
    if (invocation.arguments.size() != (all ? 1u : 2u)) {
        context.say(all ? "--all takes DIR alone: export --all DIR"
                        : "too few arguments: export GROUP DIR, or export --all DIR");
        return kBadUsage;
    }
    std::vector<const catalog::Group*> groups;
    if (all) {
        for (const catalog::Group& group : catalog::kGroups) {
            if (HasEntries(context.catalogue(), group)) {
                groups.push_back(&group);
            }
        }
    } else {
        const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
        if (group == nullptr) {
            return kNoSuch;
        }
        groups.push_back(group);
    }
    const std::string& typed = invocation.arguments.back();
    const std::optional<dos::Fd> directory = Destination(typed, context);
    if (!directory) {
        return kNotDone;
    }
    Export exporting(context, typed, directory->get(), invocation.has("--force"));
    bool whole = true;
    for (const catalog::Group* group : groups) {
        whole = exporting.group(*group) && whole;
    }
    // As `sync -f` after unzip: everything written is on the disk before the command says it
    // is done.
    if (::syncfs(directory->get()) != 0) {
        context.say(context.shown(typed) + ": " + Failure(errno));
        return kNotDone;
    }
    return whole ? kDone : kNotDone;
}

}  // namespace cli
