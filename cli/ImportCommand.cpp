#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/DateForm.h"
#include "catalog/FileNames.h"
#include "cli/Archivers.h"
#include "cli/Changes.h"
#include "cli/CommandRuns.h"
#include "cli/Fields.h"
#include "cli/Groups.h"
#include "cli/HeadersFile.h"
#include "cli/ImportHeaders.h"
#include "cli/ImportSources.h"
#include "cli/SourceHeaders.h"
#include "cli/Text.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "store/Importing.h"

namespace cli {

namespace {

// A headers file larger than this is no list of headers: 100,000 rows take about 10 MB.
constexpr off_t kLargestHeadersFile = 256 * 1024 * 1024;

// The import of one command line: the files found, the headers made, one line a file.
class Import {
public:
    Import(const Invocation& invocation, const Context& context, const catalog::Group& group)
        : invocation_(invocation),
          context_(context),
          group_(group),
          files_(catalog::LookupGroup(group.displayName)),
          dryRun_(invocation.has("--dry-run")),
          partial_(invocation.has("--partial")),
          dates_(context.catalogue()) {}

    // construction steps; false, after saying why, where the command line cannot be run
    [[nodiscard]] bool readOptions();
    [[nodiscard]] bool readHeadersFile();
    [[nodiscard]] bool findSources();

    // operations
    void makeHeaders();
    [[nodiscard]] int file();

private:
    struct Taken {
        std::uint32_t found;  // in found_.files
        std::uint32_t row;    // its row of the headers file, or kNoRow
    };
    static constexpr std::uint32_t kNoRow = UINT32_MAX;
    struct FileTimes {
        off_t size;
        timespec modified;
    };

    [[nodiscard]] std::string shown(std::string_view path, std::size_t argument) const;
    [[nodiscard]] std::string shown(const FoundFile& file) const {
        return shown(found_.path(file), file.argument);
    }
    void line(const std::string& what, std::string_view text);
    void refuse(const std::string& what, std::string_view why) {
        ++refused_;
        line(what, "not filed: " + std::string(why));
    }
    [[nodiscard]] std::vector<Taken> screenNames();
    [[nodiscard]] std::vector<Taken> sameNamesRefused(std::vector<std::uint32_t> named);
    [[nodiscard]] std::vector<Taken> withRows(std::vector<Taken> taken);
    [[nodiscard]] std::optional<std::string> headOf(const FoundFile& file, std::string& head,
                                                    FileTimes& times) const;
    [[nodiscard]] bool wouldFile(const std::vector<std::size_t>& duplicates) const {
        return partial_ || (refused_ == 0 && duplicates.empty());
    }
    void sayOutcomes(const store::ImportOutcome& outcome);
    [[nodiscard]] std::string fieldsOf(std::size_t i) const;
    [[nodiscard]] std::string deleteOriginal(std::size_t i);

    const Invocation& invocation_;
    const Context& context_;
    const catalog::Group& group_;
    const catalog::GroupFiles files_;
    const bool dryRun_;
    const bool partial_;
    const catalog::DateForm dates_;
    OptionFields options_;
    std::optional<HeadersFile> headers_;
    std::string headersShown_;
    std::vector<std::filesystem::path> arguments_;  // host paths of the PATH arguments
    FoundFiles found_;
    std::size_t refused_ = 0;  // lines that say a file is not filed (or not deleted)
    // The files whose headers were made, in filing order: their records, and for each the file
    // found, the fields cut and the size and time it had when it was read.
    store::ImportFiles import_;
    std::vector<std::uint32_t> importFound_;
    std::vector<unsigned char> importCut_;
    std::vector<FileTimes> importTimes_;
};

// A path as the user gave it: the PATH argument as typed, and what lies below it.
std::string Import::shown(std::string_view path, std::size_t argument) const {
    std::string typed = invocation_.arguments[argument + 1];
    const std::string& host = arguments_[argument].native();
    if (path == host || !path.starts_with(host)) {
        return context_.shown(path == host ? std::string_view(typed) : path);
    }
    while (typed.size() > 1 && typed.ends_with('/')) {
        typed.pop_back();
    }
    std::string_view below = path.substr(host.size());
    if (below.starts_with('/') && typed.ends_with('/')) {
        below.remove_prefix(1);
    } else if (!below.starts_with('/')) {
        typed += '/';
    }
    return context_.shown(typed + std::string(below));
}

void Import::line(const std::string& what, std::string_view text) {
    context_.out << what << "\t" << text << "\n";
}

bool Import::readOptions() {
    const auto given = GivenFields(invocation_, context_);
    if (!given) {
        return false;
    }
    for (const auto& [field, text] : *given) {
        options_[static_cast<std::size_t>(field)] = FieldText852{text, false};
    }
    // Whether an option's text had to be cut, for the lines of the files it goes to.
    for (const FieldOption& option : kFieldOptions) {
        const std::string* typed = invocation_.value(option.option.name);
        auto& field = options_[static_cast<std::size_t>(option.field)];
        if (typed != nullptr && field) {
            const std::string whole = FromArgument(*typed, context_.out.locale()).value_or("");
            field->cut = whole.size() > catalog::fieldLayout(option.field).width &&
                         whole.find_first_not_of(' ', catalog::fieldLayout(option.field).width) !=
                             std::string::npos;
        }
    }
    return true;
}

bool Import::readHeadersFile() {
    const std::string* typed = invocation_.value("--headers");
    if (typed == nullptr) {
        return true;
    }
    headersShown_ = context_.shown(*typed);
    const std::optional<std::filesystem::path> path = HostPath(*typed, context_);
    if (!path) {
        return false;
    }
    std::string bytes;
    try {
        const dos::Fd fd = dos::openRegular(path->c_str(), O_RDONLY);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) {
            dos::throwErrno(errno);
        }
        if (st.st_size > kLargestHeadersFile) {
            context_.say(headersShown_ + ": too large for a headers file; nothing filed");
            return false;
        }
        bytes = dos::readToEnd(fd.get());
    } catch (const dos::DosError& e) {
        context_.say(headersShown_ + ": " + e.what() + "; nothing filed");
        return false;
    }
    auto parsed = HeadersFile::Parse(std::move(bytes));
    if (const std::string* why = std::get_if<std::string>(&parsed)) {
        context_.say(headersShown_ + ": " + *why + "; nothing filed");
        return false;
    }
    headers_.emplace(std::move(std::get<HeadersFile>(parsed)));
    return true;
}

bool Import::findSources() {
    for (std::size_t i = 1; i < invocation_.arguments.size(); ++i) {
        const std::optional<std::filesystem::path> path =
            HostPath(invocation_.arguments[i], context_);
        if (!path) {
            return false;
        }
        std::filesystem::path normal = path->lexically_normal();
        if (normal.has_relative_path() && !normal.has_filename()) {
            normal = normal.parent_path();  // "src/" is src
        }
        arguments_.push_back(std::move(normal));
    }
    found_ = FindSources(arguments_, invocation_.has("--recursive"),
                         [&](std::string_view path, std::size_t argument, const std::string& why) {
                             refuse(shown(path, argument), why);
                         });
    return true;
}

// The files whose names the catalogue can hold, once each is the import's only file of its
// name (without regard to case), with their rows of the headers file, in filing order.
std::vector<Import::Taken> Import::screenNames() {
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < found_.files.size(); ++i) {
        const FoundFile& file = found_.files[i];
        const std::string_view name = found_.name(file);
        const std::string_view path = found_.path(file);
        if (!catalog::FitsCatalogue(name)) {
            refuse(shown(file), name.size() > 12
                                    ? "File name not allowed in MORAK. (over 12 characters)"
                                    : "File name not allowed in MORAK.");
        } else if (catalog::IsCatalogueName(name)) {
            refuse(shown(file), "File name not allowed in MORAK. (a name of the catalogue's own)");
        } else if (path.find('\n') != std::string_view::npos) {
            refuse(shown(file), "its path holds a line end, which pkzip's list cannot hold");
        } else {
            named.push_back(i);
        }
    }
    return withRows(sameNamesRefused(std::move(named)));
}

// One bare name in several folders (or twice on the command line) is refused for each: the
// catalogue files a name once, and never renames.
std::vector<Import::Taken> Import::sameNamesRefused(std::vector<std::uint32_t> named) {
    const auto key = [&](std::uint32_t i) {
        return catalog::UpperCase(found_.name(found_.files[i]));
    };
    std::stable_sort(named.begin(), named.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    std::vector<Taken> taken;
    for (std::size_t i = 0; i < named.size();) {
        std::size_t end = i + 1;
        while (end < named.size() && key(named[end]) == key(named[i])) {
            ++end;
        }
        if (end - i == 1) {
            taken.push_back(Taken{named[i], kNoRow});
        }
        for (std::size_t k = i; end - i > 1 && k < end; ++k) {
            const FoundFile& other = found_.files[named[k == i ? i + 1 : i]];
            refuse(shown(found_.files[named[k]]),
                   "the import has another file of this name, " + shown(other));
        }
        i = end;
    }
    std::sort(taken.begin(), taken.end(),
              [](const Taken& a, const Taken& b) { return a.found < b.found; });
    return taken;
}

// Each file's row of the headers file (a file without one gets the defaults), the files of
// rows first in the order of their rows, then the others in the order found, so that an
// export's headers file gives back its order; a row without a file is said.
std::vector<Import::Taken> Import::withRows(std::vector<Taken> taken) {
    if (!headers_) {
        return taken;
    }
    std::vector<bool> used(headers_->rowCount(), false);
    std::vector<Taken> kept;
    for (Taken& file : taken) {
        const std::vector<std::size_t> rows =
            headers_->rowsNamed(found_.name(found_.files[file.found]));
        for (const std::size_t row : rows) {
            used[row] = true;
        }
        if (rows.size() > 1) {
            refuse(shown(found_.files[file.found]),
                   "lines " + std::to_string(headers_->row(rows[0]).line) + " and " +
                       std::to_string(headers_->row(rows[1]).line) + " of " + headersShown_ +
                       " both name it");
            continue;
        }
        file.row = rows.empty() ? kNoRow : static_cast<std::uint32_t>(rows.front());
        kept.push_back(file);
    }
    for (std::size_t row = 0; row < used.size(); ++row) {
        if (!used[row]) {
            const HeadersRow unused = headers_->row(row);
            refuse(headersShown_ + ":" + std::to_string(unused.line),
                   unused.name.empty()
                       ? "the row names no file"
                       : "no file of the import is named " + context_.shown(unused.name));
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Taken& a, const Taken& b) { return a.row < b.row; });
    return kept;
}

// The beginning of a file as it is opened now (a link to it followed only when it was named),
// and its size and time; or why it cannot be read.
std::optional<std::string> Import::headOf(const FoundFile& file, std::string& head,
                                          FileTimes& times) const {
    try {
        const dos::Fd fd =
            dos::openRegular(found_.path(file).data(), O_RDONLY | (file.named ? 0 : O_NOFOLLOW));
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) {
            dos::throwErrno(errno);
        }
        if (st.st_dev != file.device || st.st_ino != file.inode) {
            return std::string("it was replaced while the import looked at it");
        }
        head.resize(kHeadBytes);
        head.resize(dos::readUpTo(fd.get(), 0, head.data(), head.size()));
        times = FileTimes{st.st_size, st.st_mtim};
    } catch (const dos::DosError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

void Import::makeHeaders() {
    const std::vector<Taken> taken = screenNames();
    import_.records.reserve(taken.size() * catalog::kRecordSize);
    importFound_.reserve(taken.size());
    importCut_.reserve(taken.size());
    importTimes_.reserve(taken.size());
    std::string head;
    for (const Taken& each : taken) {
        const FoundFile& file = found_.files[each.found];
        FileTimes times{};
        if (const std::optional<std::string> why = headOf(file, head, times)) {
            refuse(shown(file), *why);
            continue;
        }
        std::optional<HeadersRow> row;
        if (each.row != kNoRow) {
            row = headers_->row(each.row);
            if (row->fault) {
                refuse(shown(file), *row->fault);
                continue;
            }
        }
        const auto made = MakeHeader(SourceFacts{found_.name(file), head, times.modified.tv_sec},
                                     row ? &*row : nullptr, options_, dates_);
        if (const std::string* why = std::get_if<std::string>(&made)) {
            refuse(shown(file), *why);
            continue;
        }
        const MadeHeader& header = std::get<MadeHeader>(made);
        import_.records += header.record.toBytes();
        importFound_.push_back(each.found);
        importCut_.push_back(static_cast<unsigned char>(header.cut));
        importTimes_.push_back(times);
    }
    import_.path = [this](std::size_t i) { return found_.path(found_.files[importFound_[i]]); };
}

// The six fields of file i's header, as `morak list` prints them.
std::string Import::fieldsOf(std::size_t i) const {
    std::string fields;
    AppendEntryLine(
        fields,
        std::string_view(import_.records).substr(i * catalog::kRecordSize, catalog::kRecordSize));
    fields.pop_back();
    return fields;
}

// A source goes only once everything is on the disk, and only while it is still the file
// that was read: one changed or replaced meanwhile stays, as it is not what was filed.
std::string Import::deleteOriginal(std::size_t i) {
    const FoundFile& file = found_.files[importFound_[i]];
    const FileTimes& then = importTimes_[i];
    const std::string path(found_.path(file));
    struct stat now {};
    const int looked = file.named ? ::stat(path.c_str(), &now) : ::lstat(path.c_str(), &now);
    if (looked != 0 || now.st_dev != file.device || now.st_ino != file.inode ||
        now.st_size != then.size || now.st_mtim.tv_sec != then.modified.tv_sec ||
        now.st_mtim.tv_nsec != then.modified.tv_nsec) {
        ++refused_;
        return "; not deleted: it changed while it was filed";
    }
    if (::unlink(path.c_str()) != 0) {
        ++refused_;
        return "; not deleted: " + std::string(dos::errorText(dos::errorFromErrno(errno)));
    }
    return "; deleted";
}

void Import::sayOutcomes(const store::ImportOutcome& outcome) {
    const bool deleting = outcome.filed() && invocation_.has("--delete-original");
    const bool would = wouldFile(outcome.duplicates);
    std::size_t next = 0;  // in outcome.duplicates
    for (std::size_t i = 0; i < import_.size(); ++i) {
        const std::string what = shown(found_.files[importFound_[i]]);
        if (next < outcome.duplicates.size() && outcome.duplicates[next] == i) {
            ++next;
            refuse(what, "File " + catalog::ShownName(import_.name(i)) + " already in MORAK.");
            continue;
        }
        const std::string cut = MadeHeader{{}, importCut_[i]}.cutText();
        const std::string cutNote = cut.empty() ? "" : "; " + cut;
        constexpr std::string_view kHeldBack = "other files cannot be, and --partial is not given";
        if (dryRun_) {
            line(what, (would ? "would be filed" + cutNote
                              : "would not be filed: " + std::string(kHeldBack)) +
                           "\t" + fieldsOf(i));
        } else if (outcome.filed()) {
            line(what, "filed" + cutNote + (deleting ? deleteOriginal(i) : ""));
        } else if (!outcome.attempted) {
            refuse(what, kHeldBack);
        } else {
            refuse(what, "pkzip failed, and no file is filed");
        }
    }
}

int Import::file() {
    if (import_.size() == 0) {
        if (refused_ == 0) {
            context_.say("no file to import");
        }
        return kNotDone;
    }
    const dos::FileSystem& fs = context_.catalogue();
    store::ImportOutcome outcome;
    if (dryRun_) {
        try {
            outcome.duplicates = store::ImportDuplicates(fs, context_.helpers, files_, import_);
        } catch (const dos::DosError& e) {
            context_.say(std::string(group_.displayName) + ": " + e.what());
            return kNotDone;
        }
        sayOutcomes(outcome);
        return refused_ == 0 ? kDone : kNotDone;
    }
    const HeldSignals held(context_);
    if (!RecoveredFirst(group_, context_) || !CounterReadable(files_, context_)) {
        return kNotDone;
    }
    try {
        outcome = store::ImportIntoGroup(
            fs, context_.helpers, files_, import_,
            [&](const std::vector<std::size_t>& duplicates) { return wouldFile(duplicates); });
        if (!CutShortFinished(group_, outcome.cutShort, context_)) {
            return kNotDone;
        }
        if (outcome.heldAfterAll) {
            context_.say("pkzip failed once every file was in the archive (" +
                         RunFailure(outcome.run, "pkzip") + "): all are filed");
        } else if (outcome.attempted && !outcome.run.ok()) {
            context_.say(
                "Cannot add the files to MORAK. (" + RunFailure(outcome.run, "pkzip") + ")" +
                (outcome.takeBackFailure ? "; their records are taken back at the next start (" +
                                               *outcome.takeBackFailure + ")"
                                         : ""));
        }
    } catch (const dos::DosError& e) {
        context_.say("Cannot add the files to MORAK. (" + std::string(e.what()) + ")");
        outcome.attempted = true;
        outcome.run.status = 1;
    }
    sayOutcomes(outcome);
    return refused_ == 0 ? kDone : kNotDone;
}

}  // namespace

// Files every file the PATH arguments give into the group in one operation, each as `morak
// add` would file it alone, its header from the headers file, the options or the file itself;
// one line a file says what became of it.
int RunImport(const Invocation& invocation, const Context& context) {
    const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
    if (group == nullptr) {
        return kNoSuch;
    }
    Import import(invocation, context, *group);
    if (!import.readOptions()) {
        return kBadUsage;
    }
    // A dry run changes nothing, and runs Ukaz alone for the duplicate check.
    const bool ready = invocation.has("--dry-run")
                           ? ArchiversPresent({Archiver::ukaz}, context)
                           : MayChangeCatalogue(context) &&
                                 ArchiversPresent({Archiver::ukaz, Archiver::pkzip}, context);
    if (!ready || !import.readHeadersFile() || !import.findSources()) {
        return kNotDone;
    }
    import.makeHeaders();
    return import.file();
}

}  // namespace cli
