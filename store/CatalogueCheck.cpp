#include "store/CatalogueCheck.h"

#include <fcntl.h>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "archivers/AppendIntent.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveNames.h"
#include "archivers/ArchiveStructure.h"
#include "archivers/MemberStream.h"
#include "archivers/Reason.h"
#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "catalog/RecordBlocks.h"
#include "catalog/ShownText.h"
#include "catalog/ViewCopy.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/File.h"
#include "dos/FileLock.h"
#include "store/GroupReader.h"
#include "store/Intent.h"
#include "store/LeftFiles.h"

namespace store {

using catalog::Field;
using catalog::FieldLayout;
using catalog::fieldLayout;
using catalog::FieldText;
using catalog::Group;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::IsCatalogueFile;
using catalog::IsListed;
using catalog::JudgeViewNote;
using catalog::kRecordSize;
using catalog::kSetAsideName;
using catalog::kSetAsideNote;
using catalog::LookupGroup;
using catalog::NoFileThere;
using catalog::ReadCounter;
using catalog::RecordBlocks;
using catalog::ShellWord;
using catalog::ShownName;
using catalog::ViewNote;
using catalog::ViewNoteState;
using catalog::WithoutBlanks;

namespace {

// What mends a problem that --repair mends.
[[nodiscard]] std::string RepairCommand() {
    return "'morak check --repair'";
}

// Said of a name that no command line in the advice carries.
constexpr std::string_view kInWords =
    "; its name is not given here on a command line, since a shell would not pass it on as it is";

[[nodiscard]] std::string InWords(bool inWords) {
    return inWords ? std::string(kInWords) : std::string();
}

// What blocks the catalogue where one of its files belongs, and what to do.
[[nodiscard]] std::string NotAFileText(const std::string& what, std::string_view role,
                                       std::string_view stops) {
    return what + " where " + std::string(role) +
           " should be: MORAK neither follows nor opens it, so " + std::string(stops) +
           "; take it away (it is not MORAK's, and " + RepairCommand() + " leaves it)";
}

// The name as the directory spells it (its letter case), as a terminal may show it.
[[nodiscard]] std::string OnDisk(const dos::FileSystem& fs, std::string_view name) {
    try {
        return archivers::escaped(fs.toHost(name).filename().string());
    } catch (const dos::DosError&) {
        return std::string(name);
    }
}

// Whether a catalogue file's name holds a file, or nothing; anything else there is a problem.
[[nodiscard]] bool Usable(const dos::FileSystem& fs, std::string_view name, std::string_view role,
                          std::string_view stops, const std::function<void(Problem)>& add) {
    std::optional<std::string> what;
    try {
        what = NoFileThere(fs.entryKind(name));
    } catch (const dos::DosError&) {
        return true;  // a directory that cannot be read is said by the checks of the files
    }
    if (what) {
        add(Problem{ProblemKind::notAFile, nullptr, OnDisk(fs, name),
                    NotAFileText(*what, role, stops)});
    }
    return !what;
}

// The list files are the archiver runs' scratch files: whatever lies at their names but a
// directory is removed unread by the next run, or by --repair; a directory keeps every run that
// writes it from starting. While a run holds the directory's lock they are its own.
void FindListFiles(const dos::FileSystem& fs, const std::function<void(Problem)>& add) {
    // The operations whose archivers write each list file.
    constexpr std::pair<const char*, const char*> kListFiles[] = {
        {"LIST.LST", "add, view and extract"}, {"TEMP.LST", "add and remove"}};
    bool inUse = false;
    try {
        inUse = dos::DirectoryLock::heldByAnother(fs, ".");
    } catch (const dos::DosError&) {
        return;  // the catalogue directory itself is said by the groups' checks
    }
    for (const auto& [name, users] : kListFiles) {
        dos::EntryKind kind = dos::EntryKind::none;
        try {
            kind = fs.entryKind(name);
        } catch (const dos::DosError&) {
            continue;  // the catalogue directory itself is said by the groups' checks
        }
        if (kind == dos::EntryKind::directory) {
            add(Problem{ProblemKind::listFileBlocked, nullptr, name,
                        std::string("a directory, not a list file: ") + users +
                            " cannot run until it is moved out of the catalogue"});
        } else if (inUse) {
            continue;  // an archiver run's, under way
        } else if (kind == dos::EntryKind::regular) {
            add(Problem{ProblemKind::listFileLeft, nullptr, name,
                        "a list file left behind by an interrupted archiver run: " +
                            RepairCommand() + " removes it"});
        } else if (const std::optional<std::string> what = NoFileThere(kind)) {
            add(Problem{ProblemKind::listFileLeft, nullptr, name,
                        *what +
                            " at a list file's name: the next archiver run removes it "
                            "unread, as " +
                            RepairCommand() + " does"});
        }
    }
}

// The listed entries of one name (its upper case): their record numbers, the name as the first
// of them stores it and as it shows.
struct Listed {
    std::vector<int> records;
    std::string stored;
    std::string shown;
};

// A member of the archive: its name's upper case, as stored, as it shows.
struct Member {
    std::string key;
    std::string stored;
    std::string shown;
};

// The group's checks, one problem list.
class GroupCheck {
public:
    GroupCheck(const dos::FileSystem& fs, const Group& group,
               const std::function<void(const std::string&)>& note)
        : fs_(fs), group_(group), files_(LookupGroup(group.displayName)), note_(note) {}

    std::vector<Problem> run(const GroupLock* held) {
        std::optional<GroupLock> own;
        if (held == nullptr) {
            bool busy = false;
            try {
                own = GroupLock::tryTake(fs_, files_, busy);
            } catch (const dos::DosError&) {
                // What stands at the record file's name is said by its check.
            }
            if (busy) {
                add(ProblemKind::underWay, files_.recordFile,
                    "under way: another run is changing the group now (it holds the lock on " +
                        files_.recordFile +
                        "), so the group is not checked; check it again once that run has "
                        "ended, or " +
                        RepairCommand() + ", which waits for it");
                return std::move(problems_);
            }
        }
        const std::optional<int> records = usable(files_.recordFile, "the group's record file",
                                                  "the group can be neither listed nor changed")
                                               ? checkRecords()
                                               : std::nullopt;
        if (records && usable(files_.counterFile, "the group's counter file",
                              "no file can be added to the group")) {
            checkCounter(*records);
        }
        readNote();
        const bool membersRead = archiveUsable() && checkArchive();
        if (records && membersRead) {
            matchEntriesAndMembers();
        }
        checkGroupNote();
        checkAppendIntent();
        // Only a run that held the group's lock, on its record file, makes temporaries: without
        // a record file to lock there are none.
        if (held != nullptr || own) {
            checkLeftFiles();
        }
        return std::move(problems_);
    }

private:
    [[nodiscard]] const std::string& archiveName() const { return files_.archiveFile; }

    // A command that does something about a problem, the stored name quoted for the shell:
    // "'morak show HRY X.C > X.C'". A name no line for the shell can carry safely, or one that a
    // redirection would make write over a file of the catalogue, is said in words instead, and
    // inWords is set.
    [[nodiscard]] std::string commandFor(std::string_view command, std::string_view stored,
                                         bool& inWords, bool intoFile = false) const {
        const std::optional<std::string> word = ShellWord(stored);
        if (!word || (intoFile && IsCatalogueFile(fs_, stored))) {
            inWords = true;
            return "'morak " + std::string(command) + "' of it" +
                   (intoFile ? std::string(" into a file") : std::string());
        }
        return "'morak " + std::string(command) + " " + files_.baseName + " " + *word +
               (intoFile ? " > " + *word : std::string()) + "'";
    }

    void add(ProblemKind kind, std::string name, std::string finding) {
        problems_.push_back(Problem{kind, &group_, std::move(name), std::move(finding)});
    }

    [[nodiscard]] bool usable(std::string_view name, std::string_view role,
                              std::string_view stops) {
        return Usable(fs_, name, role, stops, [&](Problem problem) {
            add(problem.kind, std::move(problem.name), std::move(problem.finding));
        });
    }

    // The record file: whole records, and its listed entries by name. Nothing when it cannot
    // be read.
    std::optional<int> checkRecords() {
        try {
            RecordBlocks records(fs_.toHost(files_.recordFile));
            if (const std::int64_t extra =
                    records.length() % static_cast<std::int64_t>(kRecordSize);
                extra != 0) {
                add(ProblemKind::partialRecord, files_.recordFile,
                    "the last " + std::to_string(extra) +
                        " bytes are not a whole record: the next add writes over them");
            }
            int first = 0;
            for (std::string_view block = records.next(first); !block.empty();
                 block = records.next(first)) {
                for (std::size_t at = 0; at < block.size(); at += kRecordSize) {
                    noteRecord(block.substr(at, kRecordSize),
                               first + static_cast<int>(at / kRecordSize));
                }
            }
            return records.count();
        } catch (const std::exception& e) {
            add(ProblemKind::recordFileUnreadable, files_.recordFile,
                "cannot be read: " + dos::errorTextOf(e));
            return std::nullopt;
        }
    }

    void noteRecord(std::string_view record, int number) {
        if (!IsListed(record)) {
            return;
        }
        const FieldLayout& field = fieldLayout(Field::fileName);
        const std::string_view name = record.substr(field.offset, field.width);
        Listed& listed = listed_[ShownName(name)];
        if (listed.records.empty()) {
            listed.stored = WithoutBlanks(name);
            listed.shown = FieldText(name);
        }
        listed.records.push_back(number);
    }

    void checkCounter(int records) {
        try {
            const long counter = ReadCounter(fs_, files_.counterFile);
            if (counter != records) {
                add(ProblemKind::counterDisagrees, files_.counterFile,
                    "holds " + counterHolds(counter) + ", but " + files_.recordFile + " holds " +
                        std::to_string(records) + (records == 1 ? " record" : " records") + ": " +
                        RepairCommand() + " sets it");
            }
        } catch (const dos::DosError& e) {
            if (e.code() == dos::ErrorCode::FileNotFound) {
                add(ProblemKind::counterMissing, files_.counterFile,
                    "missing: no file can be added to the group; " + RepairCommand() + " makes it");
            } else if (e.code() == dos::ErrorCode::InputPastEndOfFile) {
                add(ProblemKind::counterUnreadable, files_.counterFile,
                    "holds no number: no file can be added to the group; " + RepairCommand() +
                        " sets it");
            } else {
                add(ProblemKind::counterUnreadable, files_.counterFile,
                    std::string("cannot be read: ") + e.what());
            }
        }
    }

    // The archivers still take an archive that is a link where it points, so that the group's
    // files are read and written there: said, and the archive read as they read it.
    bool archiveUsable() {
        if (fs_.entryKind(archiveName()) == dos::EntryKind::link) {
            add(ProblemKind::notAFile, OnDisk(fs_, archiveName()),
                "a symbolic link where the group's archive should be: the archivers follow it, so "
                "the group's files are read and written where it points; put the archive itself "
                "there");
            return true;
        }
        return usable(archiveName(), "the group's archive",
                      "the group's files can be neither read nor changed");
    }

    // The group's note of an add or remove: one that MORAK wrote was left by a run that died;
    // anything else at its name stops every add and remove until it is taken away.
    void checkGroupNote() {
        const std::string name = IntentFileName(files_);
        if (!usable(name, "the group's note of an add or remove",
                    "no file can be added to or removed from the group")) {
            return;
        }
        try {
            if (const std::optional<Intent> intent = ReadIntent(fs_, files_)) {
                const std::string what =
                    intent->kind == IntentKind::import
                        ? "import of " + std::to_string(intent->count) +
                              (intent->count == 1 ? " file (record " : " files (records ") +
                              std::to_string(intent->number) +
                              (intent->count == 1
                                   ? ")"
                                   : " to " + std::to_string(intent->number + intent->count - 1) +
                                         ")")
                    : intent->kind == IntentKind::add ? "add"
                                                      : "remove";
                add(ProblemKind::operationInterrupted, name,
                    "left by an interrupted " + what +
                        "; MORAK finishes or undoes it when it next starts, or " + RepairCommand() +
                        " does");
            }
        } catch (const dos::DosError& e) {
            add(ProblemKind::foreignNote, OnDisk(fs_, name),
                e.code() == dos::ErrorCode::BadFileMode
                    ? std::string("not a note that MORAK writes (too long, or not in its form): "
                                  "no file can be added to or removed from the group while it "
                                  "is there, and MORAK never removes it; look at it, and take "
                                  "it away")
                    : std::string("cannot be read: ") + e.what());
        }
    }

    // What the counter file holds: its number, or its first item quoted when that is none and
    // what it reads as ("'junk', which reads as 0").
    [[nodiscard]] std::string counterHolds(long counter) const {
        std::string item;
        try {
            const std::string start =
                dos::File(fs_, files_.counterFile, dos::File::Mode::input).readAt(0, 64);
            if (const std::size_t from = start.find_first_not_of(" \r\n");
                from != std::string::npos) {
                item = start.substr(from, start.find_first_of(" ,\r\n", from) - from);
            }
        } catch (const dos::DosError&) {
            // Read a moment ago: what it reads as is all there is to say.
        }
        const std::size_t digits = item.starts_with('-') || item.starts_with('+') ? 1 : 0;
        if (item.size() > digits &&
            item.find_first_not_of("0123456789", digits) == std::string::npos) {
            return std::to_string(counter);
        }
        constexpr std::size_t kShown = 20;
        const std::string shown =
            item.size() > kShown ? FieldText(item.substr(0, kShown)) + "..." : FieldText(item);
        return "'" + shown + "', which reads as " + std::to_string(counter);
    }

    // The intent of an append stopped midway, as the reading of the archive found it; an
    // append under way is none (the archive was read as it was before it). Without an archive
    // read, whatever lies at the intent's name.
    void checkAppendIntent() {
        const std::string name = "." + archiveName() + ".intent";
        if (!usable(name, "the note of an append to " + archiveName(),
                    "an add that appends to " + archiveName() + " fails")) {
            return;
        }
        if (!archiveRead_) {
            checkIntent(name, ProblemKind::appendInterrupted, stoppedAppendText(std::nullopt));
        } else if (stoppedAppend_) {
            add(ProblemKind::appendInterrupted, name, stoppedAppendText(stoppedAppend_));
        } else if (foreignAppendNote()) {
            add(ProblemKind::foreignNote, OnDisk(fs_, name),
                "not a note that pkzip writes: no file can be added to or removed from " +
                    archiveName() +
                    " while it is there, and MORAK never removes it; look at it, and take it "
                    "away");
        }
    }

    // Whether a regular file at the archive's intent name holds what no run of pkzip wrote,
    // not even the start of it: every update of the archive stops at it.
    [[nodiscard]] bool foreignAppendNote() const {
        const dos::Fd directory(
            ::open(fs_.toHost(".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const auto found = directory.valid() ? archivers::findIntent(directory.get(), archiveName())
                                             : std::nullopt;
        return found && found->notAFile.empty() && !found->intent && !found->torn;
    }

    // What settling the stopped append will do, when it is known.
    [[nodiscard]] std::string stoppedAppendText(
        std::optional<archivers::AppendVerdict> verdict) const {
        const std::string settler = "the next archiver run on it, or " + RepairCommand() + ", ";
        if (!verdict) {
            return "left by an interrupted append to " + archiveName() + "; " + settler +
                   "mends the archive first";
        }
        switch (*verdict) {
            case archivers::AppendVerdict::cutBack:
                return "left by an interrupted append to " + archiveName() +
                       ", which is read as it was before it: " + settler +
                       "cuts away what the append wrote";
            case archivers::AppendVerdict::keep:
                return "left by an append to " + archiveName() +
                       " that was stopped once it had written all: " + settler + "keeps it";
            case archivers::AppendVerdict::stale:
            case archivers::AppendVerdict::undecided:
                break;
        }
        return "does not describe " + archiveName() + " as it is: " + settler +
               "removes it and leaves the archive as it is";
    }

    // Every member read through; false when the archive itself cannot be read. The archive is
    // read as the archivers read it, but a stopped append is only judged, not settled: the
    // check changes nothing.
    bool checkArchive() {
        try {
            archivers::Progress progress;
            const archivers::ArchiveReader reader =
                ReadGroupArchive(fs_, files_, progress, archivers::StoppedAppend::leave);
            if (!reader.exists()) {
                archiveMissing_ = true;
                return true;
            }
            archiveRead_ = true;
            stoppedAppend_ = reader.stoppedAppend();
            if (note_) {
                for (const std::string& note : progress.notes()) {
                    note_(note);
                }
            }
            const archivers::ArchiveFile& archive = reader.file();
            if (archive.bytes().empty()) {
                // A first add or import into a group without an archive, killed before pkzip
                // wrote anything, leaves it empty beside the records its note takes back.
                if (std::all_of(listed_.begin(), listed_.end(),
                                [&](const auto& listed) { return noted(listed.second.records); })) {
                    if (noteKind_) {
                        add(ProblemKind::runLeftFile, archiveName(),
                            "0 bytes, made by the " + notedRun() + " that " +
                                IntentFileName(files_) +
                                " notes, killed before pkzip had written the archive: " +
                                RepairCommand() + " settles the note and removes it");
                    }
                    return true;
                }
                add(ProblemKind::archiveUnreadable, archiveName(),
                    "is empty (0 bytes), though records list files in it: it was cut short; "
                    "put the archive back from a copy");
                return false;
            }
            if (archive.holdsOldDirectories()) {
                add(ProblemKind::oldDirectories, archiveName(),
                    "holds directories that appends of an earlier MORAK left between its members: "
                    "the next add or remove compacts it, or " +
                        RepairCommand() + " does");
            }
            archivers::ArchivePass pass(archive);
            archivers::CentralDirectory members = archive.directory();
            while (const std::optional<archivers::MemberRecord> member = members.next()) {
                members_.push_back(Member{ShownName(member->name), std::string(member->name),
                                          archivers::escaped(member->name)});
                readThrough(archive, *member, pass);
            }
            return true;
        } catch (const archivers::ArchiveDamage& e) {
            add(ProblemKind::archiveUnreadable, archiveName(),
                "cannot be read as an archive: " + e.damage() + ": " + e.what());
            return false;
        } catch (const std::exception& e) {
            // Damage is never mended by giving up records: the files may still be there.
            add(ProblemKind::archiveUnreadable, archiveName(),
                "cannot be read as an archive: " + dos::errorTextOf(e) +
                    "; it is damaged (cut short, or written over), and its entries stay as they "
                    "are: put the archive back from a copy");
            return false;
        }
    }

    void readThrough(const archivers::ArchiveFile& archive, const archivers::MemberRecord& member,
                     archivers::ArchivePass& pass) {
        archivers::Progress progress;
        try {
            (void)archivers::streamMember(
                archive, member, progress, [](const unsigned char*, std::size_t) { return true; },
                pass);
        } catch (const dos::DosError& e) {
            if (e.code() == dos::ErrorCode::BadFileMode) {
                add(ProblemKind::memberUnreadable, archivers::escaped(member.name),
                    archivers::plainStep(progress.step()));
            } else {
                bool inWords = false;
                std::string text = "damaged in " + archiveName() + " (" + e.what() +
                                   "): " + commandFor("show", member.name, inWords, true) +
                                   " gets out what can be read; " +
                                   commandFor("remove", member.name, inWords) +
                                   " and 'morak add' file a good copy again";
                add(ProblemKind::memberDamaged, archivers::escaped(member.name),
                    text + InWords(inWords));
            }
        }
    }

    // The group's note of an interrupted operation and the records it covers. An interrupted
    // import's records are kept or taken back as a whole: an entry among them without its file
    // is the note's, said with it.
    void readNote() {
        try {
            if (const auto intent = ReadIntent(fs_, files_)) {
                noteKind_ = intent->kind;
                const int count = intent->kind == IntentKind::import ? intent->count : 1;
                noteRecords_ = std::pair(intent->number, intent->number + count - 1);
            }
        } catch (const dos::DosError&) {
            // Said as the note's problem.
        }
    }
    [[nodiscard]] bool noted(const std::vector<int>& records) const {
        return noteRecords_ && std::all_of(records.begin(), records.end(), [&](int n) {
                   return n >= noteRecords_->first && n <= noteRecords_->second;
               });
    }
    [[nodiscard]] bool imported(const std::vector<int>& records) const {
        return noteKind_ == IntentKind::import && noted(records);
    }
    [[nodiscard]] std::string notedRun() const {
        switch (noteKind_.value_or(IntentKind::add)) {
            case IntentKind::import:
                return "import";
            case IntentKind::remove:
                return "remove";
            case IntentKind::add:
                break;
        }
        return "add";
    }

    // The temporaries a run killed midway left beside the group's files.
    void checkLeftFiles() {
        for (const LeftFile& left : FindLeftFiles(fs_, files_)) {
            add(ProblemKind::runLeftFile, archivers::escaped(left.name),
                left.archive
                    ? "a new " + left.becomes +
                          " that a pkzip run killed midway was writing, the archive "
                          "as it was before that run: the next add or remove to it "
                          "removes it, or " +
                          RepairCommand() + " does"
                    : "a copy meant to replace " + left.becomes +
                          ", left by a run killed midway, " + left.becomes +
                          " as it was before that run: " + RepairCommand() + " removes it");
        }
    }

    void matchEntriesAndMembers() {
        std::set<std::string> held;
        for (const Member& member : members_) {
            held.insert(member.key);
        }
        for (const auto& [key, listed] : listed_) {
            if (!held.contains(key) && !imported(listed.records)) {
                const std::string record = "record " + std::to_string(listed.records.front());
                bool inWords = false;
                add(ProblemKind::recordWithoutMember, listed.shown,
                    archiveMissing_ ? record + " is listed, but there is no " + archiveName() +
                                          ": put the archive back, or " +
                                          commandFor("remove", listed.stored, inWords) +
                                          " the entry" + InWords(inWords)
                                    : record + " is listed, but " + archiveName() +
                                          " holds no member of that name: " + RepairCommand() +
                                          " marks it removed");
            }
            if (listed.records.size() > 1) {
                add(ProblemKind::nameListedTwice, listed.shown,
                    "records " + numbers(listed.records) + " are all listed under this name");
            }
        }
        for (const Member& member : members_) {
            if (!listed_.contains(member.key)) {
                bool inWords = false;
                std::string text = archiveName() + " holds it, but no listed entry names it: " +
                                   commandFor("show", member.stored, inWords, true) +
                                   " gets it out; " + commandFor("remove", member.stored, inWords) +
                                   " then takes it out of " + archiveName() +
                                   ", and 'morak add' files it again";
                add(ProblemKind::memberWithoutRecord, member.shown, text + InWords(inWords));
            }
        }
    }

    [[nodiscard]] static std::string numbers(const std::vector<int>& records) {
        std::string text;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i > 0) {
                text += i + 1 == records.size() ? " and " : ", ";
            }
            text += std::to_string(records[i]);
        }
        return text;
    }

    void checkIntent(const std::string& name, ProblemKind kind, std::string text) {
        try {
            if (fs_.fileExists(name)) {
                add(kind, name, std::move(text));
            }
        } catch (const dos::DosError&) {
            // A directory that cannot be read is said by the checks of the group's files.
        }
    }

    const dos::FileSystem& fs_;
    const Group& group_;
    GroupFiles files_;
    std::map<std::string, Listed> listed_;  // by the name's upper case
    std::vector<Member> members_;
    std::vector<Problem> problems_;
    bool archiveMissing_ = false;
    bool archiveRead_ = false;  // opened, and the intent beside it looked at
    std::optional<archivers::AppendVerdict> stoppedAppend_;
    std::optional<IntentKind> noteKind_;
    std::optional<std::pair<int, int>> noteRecords_;  // the note's records, first to last
    const std::function<void(const std::string&)>& note_;
};

}  // namespace

std::vector<Problem> CheckGroup(const dos::FileSystem& fs, const Group& group,
                                const std::function<void(const std::string& note)>& note,
                                const GroupLock* held) {
    return GroupCheck(fs, group, note).run(held);
}

std::vector<Problem> CheckListFiles(const dos::FileSystem& fs) {
    std::vector<Problem> problems;
    FindListFiles(fs, [&](Problem problem) { problems.push_back(std::move(problem)); });
    return problems;
}

std::vector<Problem> CheckCatalogueFiles(const dos::FileSystem& fs) {
    std::vector<Problem> problems = CheckListFiles(fs);
    const auto add = [&](Problem problem) { problems.push_back(std::move(problem)); };
    struct Place {
        std::string_view name;
        std::string_view role;
        std::string_view stops;
    };
    constexpr std::string_view kNoView =
        "no entry can be viewed while a file of its name lies in the catalogue directory";
    const Place places[] = {
        {"SKUPINY.CIT", "the group list", "the windows cannot start"},
        {"HELP.TXT", "the help", "Help shows nothing"},
        {"DATFORM.IDX", "a clock setting", "the clock's date format is neither read nor saved"},
        {"CASFORM.IDX", "a clock setting", "the clock's time format is neither read nor saved"},
        {"COLOR.INI", "the colour settings", "the colours are neither read nor saved"},
        {"COLORDEF.INI", "the factory colours", "the control panel's Default reads none"},
        {kSetAsideName, "the name a view sets a file aside under", kNoView},
    };
    for (const Place& place : places) {
        (void)Usable(fs, place.name, place.role, place.stops, add);
    }
    if (!Usable(fs, kSetAsideNote, "a view's note", kNoView, add)) {
        return problems;
    }
    // A view's note is judged under the directory's lock, which the check never waits for: while
    // a run holds it, the note is judged by the next check.
    try {
        if (fs.entryKind(kSetAsideNote) == dos::EntryKind::none ||
            dos::DirectoryLock::heldByAnother(fs, ".")) {
            return problems;
        }
    } catch (const dos::DosError&) {
        return problems;  // the catalogue directory itself is said by the groups' checks
    }
    ViewNote note;
    try {
        note = JudgeViewNote(fs);
    } catch (const dos::DosError& e) {
        problems.push_back(Problem{ProblemKind::foreignNote, nullptr, std::string(kSetAsideNote),
                                   std::string("cannot be read: ") + e.what()});
        return problems;
    }
    const std::string noteName = OnDisk(fs, kSetAsideNote);
    switch (note.state) {
        case ViewNoteState::none:
        case ViewNoteState::inUse:
            break;
        case ViewNoteState::refused:
            problems.push_back(Problem{
                ProblemKind::foreignNote, nullptr, noteName,
                "not a note that MORAK writes (" + note.why +
                    "): it is never acted on, but while it is there " + std::string(kNoView) +
                    "; look at it, and take it away (" + RepairCommand() + " leaves it)"});
            break;
        case ViewNoteState::stale:
            problems.push_back(Problem{
                ProblemKind::viewNoteLeft, nullptr, noteName,
                "left by a view that did not end, with nothing set aside: MORAK removes it when "
                "it next starts, or " +
                    RepairCommand() + " does"});
            break;
        case ViewNoteState::stranded:
            problems.push_back(Problem{
                ProblemKind::setAsideLeft, nullptr, OnDisk(fs, kSetAsideName),
                archivers::escaped(note.name) +
                    ", set aside by a view that did not end: MORAK puts it back when it next "
                    "starts, or " +
                    RepairCommand() + " does"});
            break;
    }
    return problems;
}

}  // namespace store
