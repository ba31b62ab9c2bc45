/*
 * Checks one group's record file, counter file, archive and intent notes against each other and
 * lists what does not agree, changing nothing. The records are read first and give the listed
 * names and a count for the counter to be held against; the archive's members are then streamed
 * through, and names are matched both ways only when both readings succeeded. What the reading of
 * the archive found also decides how a stopped append is described, so that check comes last. A
 * failing file becomes a problem in the same list instead of ending the run. The list files, which
 * belong to no group, are looked at separately.
 */
#include "cli/CatalogueCheck.h"

#include <sys/stat.h>

#include <exception>
#include <map>
#include <optional>
#include <set>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveNames.h"
#include "archivers/ArchiveReader.h"
#include "archivers/MemberStream.h"
#include "archivers/Reason.h"
#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "cli/Text.h"
#include "search/RecordBlocks.h"
#include "ui/dos/DosError.h"
#include "ui/dos/File.h"

namespace cli {

namespace {

using catalog::kRecordSize;

// What mends a problem that --repair mends.
[[nodiscard]] std::string Repairs() {
    return "'morak check --repair'";
}

// The listed entries of one name (its upper case): their record numbers and the name as the
// first of them stores it.
struct Listed {
    // In file order, so the first is the lowest record number. Never empty once the name is in the
    // map, since a number is pushed as the entry is made.
    std::vector<int> records;
    std::string shown;
};

// The group's checks, one problem list.
class GroupCheck {
public:
    GroupCheck(const dos::FileSystem& fs, const catalog::Group& group)
        : fs_(fs), group_(group), files_(catalog::LookupGroup(group.displayName)) {}

    // To be called once: it moves the problem list out, and the lists gathered on the way are not
    // cleared.
    std::vector<Problem> run() {
        const std::optional<int> records = checkRecords();
        // A count of 0 is a value too, so an empty record file still has its counter compared;
        // only a failed reading skips it.
        if (records) {
            checkCounter(*records);
        }
        // True also when there is no archive at all: the matching then runs with no members and
        // reports each listed name.
        const bool membersRead = checkArchive();
        // A list cut off by a read error would make the names after the break look unmatched.
        if (records && membersRead) {
            matchEntriesAndMembers();
        }
        // For a base name HRY this looks for ".HRY.intent", while the note of an append is
        // ".HRY.ZIP.intent": two operations, two notes.
        checkIntent("." + files_.baseName + ".intent", ProblemKind::operationInterrupted,
                    "left by an interrupted add or remove; MORAK finishes or undoes it when it "
                    "next starts, or " +
                        Repairs() + " does");
        // Must follow checkArchive, which sets the verdict and the flag this one reads.
        checkAppendIntent();
        return std::move(problems_);
    }

private:
    [[nodiscard]] std::string archiveName() const { return files_.baseName + ".ZIP"; }

    // A command that does something about a problem: "'morak show HRY X.C > X.C'".
    [[nodiscard]] std::string commandFor(std::string_view command, const std::string& name,
                                         bool intoFile = false) const {
        return "'morak " + std::string(command) + " " + files_.baseName + " " + name +
               (intoFile ? " > " + name : std::string()) + "'";
    }

    void add(ProblemKind kind, std::string what, std::string text) {
        problems_.push_back(Problem{kind, &group_, std::move(what), std::move(text)});
    }

    // The record file: whole records, and its listed entries by name. Nothing when it cannot
    // be read.
    std::optional<int> checkRecords() {
        // An error midway leaves the names noted so far in listed_; the empty result keeps run()
        // from matching against them.
        try {
            search::RecordBlocks records(fs_.toHost(files_.recordFile));
            if (const std::int64_t extra =
                    records.length() % static_cast<std::int64_t>(kRecordSize);
                extra != 0) {
                add(ProblemKind::partialRecord, files_.recordFile,
                    "the last " + std::to_string(extra) +
                        " bytes are not a whole record: the next add writes over them");
            }
            // Set by each next() to the number of the first record in the block it returns; an
            // empty block ends the loop.
            int first = 0;
            for (std::string_view block = records.next(first); !block.empty();
                 block = records.next(first)) {
                // In a block that starts at record 101, the offset of two record sizes gives
                // record 103.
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

    // A record that is not listed is left out here, so the matching asks no archive member for it.
    void noteRecord(std::string_view record, int number) {
        if (!search::IsListed(record)) {
            return;
        }
        const catalog::FieldLayout& field = catalog::fieldLayout(catalog::Field::fileName);
        const std::string_view name = record.substr(field.offset, field.width);
        // Makes an empty entry for a new name, which is how the test below knows the first record.
        // Records 4 and 9 whose names differ only in letter case share one entry, shown as record
        // 4 has it, with the numbers 4 and 9.
        Listed& listed = listed_[catalog::ShownName(name)];
        if (listed.records.empty()) {
            listed.shown = FieldText(name);
        }
        listed.records.push_back(number);
    }

    void checkCounter(int records) {
        try {
            const long counter = catalog::ReadCounter(fs_, files_.counterFile);
            if (counter != records) {
                add(ProblemKind::counterDisagrees, files_.counterFile,
                    "holds " + counterHolds(counter) + ", but " + files_.recordFile + " holds " +
                        std::to_string(records) + (records == 1 ? " record" : " records") + ": " +
                        Repairs() + " sets it");
            }
        } catch (const dos::DosError& e) {
            // A missing file and one that ends before any number are told apart from other errors,
            // because for these two the repair can be named as the remedy.
            if (e.code() == dos::ErrorCode::FileNotFound) {
                add(ProblemKind::counterMissing, files_.counterFile,
                    "missing: no file can be added to the group; " + Repairs() + " makes it");
            } else if (e.code() == dos::ErrorCode::InputPastEndOfFile) {
                add(ProblemKind::counterUnreadable, files_.counterFile,
                    "holds no number: no file can be added to the group; " + Repairs() +
                        " sets it");
            } else {
                // The cause may lie outside the file's content, so the error is passed on and no
                // repair is promised.
                add(ProblemKind::counterUnreadable, files_.counterFile,
                    std::string("cannot be read: ") + e.what());
            }
        }
    }

    // What the counter file holds: its number, or its first item quoted when that is none and
    // what it reads as ("'junk', which reads as 0").
    [[nodiscard]] std::string counterHolds(long counter) const {
        std::string item;
        try {
            const std::string start =
                dos::File(fs_, files_.counterFile, dos::File::Mode::input).readAt(0, 64);
            // A file of nothing but blanks and line ends leaves the item empty.
            if (const std::size_t from = start.find_first_not_of(" \r\n");
                from != std::string::npos) {
                // The item ends at a blank, comma or line end: " 12,7" starts at 1, stops at 3 and
                // gives "12". Without such an end the count is larger than what is left, and
                // substr takes the rest.
                item = start.substr(from, start.find_first_of(" ,\r\n", from) - from);
            }
        } catch (const dos::DosError&) {
            // Read a moment ago: what it reads as is all there is to say.
        }
        // A leading sign is skipped before the digits are tested: "-5" counts as a number, while
        // "-" alone or "12a" is quoted.
        const std::size_t digits = item.starts_with('-') || item.starts_with('+') ? 1 : 0;
        if (item.size() > digits &&
            item.find_first_not_of("0123456789", digits) == std::string::npos) {
            return std::to_string(counter);
        }
        // An item of 25 characters shows its first 20 and "..."; one of exactly 20 is shown whole.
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
        // Holds both for a missing archive and for one that could not be opened: there is no
        // verdict then, only the question whether a note lies there.
        if (!archiveRead_) {
            checkIntent(name, ProblemKind::appendInterrupted, stoppedAppendText(std::nullopt));
        } else if (stoppedAppend_) {
            add(ProblemKind::appendInterrupted, name, stoppedAppendText(stoppedAppend_));
        }
    }

    // What settling the stopped append will do, when it is known.
    [[nodiscard]] std::string stoppedAppendText(
        std::optional<archivers::AppendVerdict> verdict) const {
        // Stands in the middle of each sentence below, hence the comma and blank at its end.
        const std::string settler = "the next archiver run on it, or " + Repairs() + ", ";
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
            // Leaves the switch for the return below it, so that the function returns a text on
            // every path.
            case archivers::AppendVerdict::stale:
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
            const archivers::ArchiveReader reader(fs_.toHost(archiveName()), archiveName(),
                                                  progress, archivers::StoppedAppend::leave);
            // No archive is not a failed reading: the flag makes the matching advise putting the
            // archive back, and archiveRead_ stays false.
            if (!reader.exists()) {
                archiveMissing_ = true;
                return true;
            }
            // Set before the directory is read, so that an error further on still lets
            // checkAppendIntent use the verdict.
            archiveRead_ = true;
            stoppedAppend_ = reader.stoppedAppend();
            const archivers::ArchiveFile& archive = reader.file();
            archivers::ArchivePass pass(archive);
            archivers::CentralDirectory members = archive.directory();
            while (const std::optional<archivers::MemberRecord> member = members.next()) {
                // Noted before it is read through: a damaged member still counts as held, and its
                // entry is not reported as having none.
                members_.emplace_back(catalog::ShownName(member->name),
                                      archivers::escaped(member->name));
                readThrough(archive, *member, pass);
            }
            return true;
        } catch (const std::exception& e) {
            // Members seen before the error stay in members_, but false keeps them out of the
            // matching.
            add(ProblemKind::archiveUnreadable, archiveName(),
                "cannot be read as an archive: " + dos::errorTextOf(e));
            return false;
        }
    }

    // Streams the member into a sink that drops the bytes, as only the errors on the way matter.
    // It catches DosError alone: any other exception reaches checkArchive and ends the reading of
    // the whole archive.
    void readThrough(const archivers::ArchiveFile& archive, const archivers::MemberRecord& member,
                     archivers::ArchivePass& pass) {
        // A fresh one for each member, so that the step put into the message is this member's own.
        archivers::Progress progress;
        try {
            (void)archivers::streamMember(
                archive, member, progress, [](const unsigned char*, std::size_t) { return true; },
                pass);
        } catch (const dos::DosError& e) {
            // BadFileMode is told as a member that cannot be read, with the step as the reason;
            // other errors count as damage, where part of the content may still come out.
            if (e.code() == dos::ErrorCode::BadFileMode) {
                add(ProblemKind::memberUnreadable, archivers::escaped(member.name),
                    archivers::plainStep(progress.step()));
            } else {
                add(ProblemKind::memberDamaged, archivers::escaped(member.name),
                    "damaged in " + archiveName() + " (" + e.what() +
                        "): " + commandFor("show", archivers::escaped(member.name), true) +
                        " gets out what can be read; " +
                        commandFor("remove", archivers::escaped(member.name)) +
                        " and 'morak add' file a good copy again");
            }
        }
    }

    // Compares both ways by the upper case key, so that letter case alone makes no mismatch.
    void matchEntriesAndMembers() {
        std::set<std::string> held;
        for (const auto& [key, shown] : members_) {
            held.insert(key);
        }
        for (const auto& [key, listed] : listed_) {
            if (!held.contains(key)) {
                const std::string record = "record " + std::to_string(listed.records.front());
                // With the whole archive gone each listed name lands here, and the archive is what
                // to bring back; the repair is offered only when the archive is there and lacks
                // this one name.
                add(ProblemKind::recordWithoutMember, listed.shown,
                    archiveMissing_
                        ? record + " is listed, but there is no " + archiveName() +
                              ": put the archive back, or " + commandFor("remove", listed.shown) +
                              " the entry"
                        : record + " is listed, but " + archiveName() +
                              " holds no member of that name: " + Repairs() + " marks it removed");
            }
            // Independent of the test above: a name listed twice and held by no member gives two
            // problems.
            if (listed.records.size() > 1) {
                add(ProblemKind::nameListedTwice, listed.shown,
                    "records " + numbers(listed.records) + " are all listed under this name");
            }
        }
        // Goes through the members and not the set of names, so two members of one name with no
        // entry are both reported.
        for (const auto& [key, shown] : members_) {
            if (!listed_.contains(key)) {
                add(ProblemKind::memberWithoutRecord, shown,
                    archiveName() + " holds it, but no listed entry names it: " +
                        commandFor("show", shown, true) + " gets it out; " +
                        commandFor("remove", shown) + " then takes it out of " + archiveName() +
                        ", and 'morak add' files it again");
            }
        }
    }

    // 3, 5 and 9 give "3, 5 and 9"; 3 and 5 give "3 and 5"; a single number stands alone.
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

    // Only asks whether the note is there; what it says is not read.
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
    const catalog::Group& group_;
    catalog::GroupFiles files_;
    // Sorted by key, so the problems of entries come out in name order, not record order.
    std::map<std::string, Listed> listed_;                      // by the name's upper case
    // In the order of the archive's directory, with repeated names kept.
    std::vector<std::pair<std::string, std::string>> members_;  // upper case, as shown
    std::vector<Problem> problems_;
    // When this and archiveRead_ are both false after the check, the archive could not be opened.
    bool archiveMissing_ = false;
    bool archiveRead_ = false;  // opened, and the intent beside it looked at
    // Empty when the reader found no stopped append, and also while no archive has been read.
    std::optional<archivers::AppendVerdict> stoppedAppend_;
};

}  // namespace

// The problems carry the address of the group, which must therefore outlive the list.
std::vector<Problem> CheckGroup(const dos::FileSystem& fs, const catalog::Group& group) {
    return GroupCheck(fs, group).run();
}

std::vector<Problem> CheckCatalogueFiles(const dos::FileSystem& fs) {
    std::vector<Problem> problems;
    // The operations whose archivers write each list file.
    constexpr std::pair<const char*, const char*> kListFiles[] = {
        {"LIST.LST", "add, view and extract"}, {"TEMP.LST", "add and remove"}};
    for (const auto& [name, users] : kListFiles) {
        try {
            // lstat does not follow links, so a link to a directory is not taken for one here. A
            // name that is not there fails lstat and goes on to the test for a file.
            if (struct stat st{};
                ::lstat(fs.toHost(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                problems.push_back(Problem{ProblemKind::listFileBlocked, nullptr, name,
                                           std::string("a directory, not a list file: ") + users +
                                               " cannot run until it is moved out of the "
                                               "catalogue"});
            } else if (fs.fileExists(name)) {
                problems.push_back(
                    Problem{ProblemKind::listFileLeft, nullptr, name,
                            "a list file left behind by an interrupted archiver run: " + Repairs() +
                                " removes it"});
            }
        } catch (const dos::DosError&) {
            // The catalogue directory itself is said by the groups' checks.
        }
    }
    return problems;
}

}  // namespace cli
