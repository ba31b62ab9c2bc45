#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "catalog/ViewCopy.h"
#include "cli/Archivers.h"
#include "cli/Changes.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "cli/Text.h"
#include "dos/DosError.h"
#include "store/CatalogueCheck.h"
#include "store/Mending.h"
#include "store/Repair.h"

namespace cli {

namespace {

void print(const Context& context, const std::vector<store::Problem>& problems) {
    std::string lines;
    for (const store::Problem& problem : problems) {
        lines += problem.group == nullptr ? std::string_view("-") : problem.group->displayName;
        lines += '\t' + problem.name + '\t' + problem.finding + '\n';
    }
    context.out << lines;
}

// A thing --repair did, in the columns of a problem: "GAMES  HRY.IDX  mended: set to ...".
void printMended(const Context& context, std::string_view group, const store::Mended& mended) {
    std::string line(group);
    line += '\t';
    AppendUtf8(line, mended.name);
    line += "\tmended: ";
    AppendUtf8(line, mended.done);
    context.out << line << "\n";
}

// A step of the repair that failed, said on standard error; what it left is found again by the
// check that follows.
void sayNotMended(const Context& context, std::string_view where, const std::exception& e) {
    context.say(std::string(where) + ": cannot be mended now: " + dos::errorTextOf(e));
}

// Mends one step's worth, saying each thing done, and a failure.
template <typename Step>
void mend(const Context& context, std::string_view where, const Step& step) {
    try {
        step();
    } catch (const std::exception& e) {
        sayNotMended(context, where, e);
    }
}

[[nodiscard]] bool checkGroup(const catalog::Group& group, bool repair, const Context& context) {
    const dos::FileSystem& fs = context.catalogue();
    // Said once, from the check whose problems are printed.
    std::vector<std::string> notes;
    const auto note = [&](const std::string& text) { notes.push_back(text); };
    std::vector<store::Problem> problems = store::CheckGroup(fs, group, note);
    if (repair && !problems.empty()) {
        const HeldSignals held(context);
        const catalog::GroupFiles files = catalog::LookupGroup(group.displayName);
        const auto say = [&](const store::Mended& m) {
            printMended(context, group.displayName, m);
        };
        const auto failed = [&](const std::exception& e) {
            sayNotMended(context, group.displayName, e);
        };
        // The repair waits for a change under way, and holds the group from then on.
        std::optional<catalog::GroupLock> lock;
        mend(context, group.displayName, [&] { lock.emplace(fs, files); });
        if (!lock) {
            print(context, problems);
            return false;
        }
        const auto underWay = [](const std::vector<store::Problem>& found) {
            return found.size() == 1 && found[0].kind == store::ProblemKind::underWay;
        };
        if (underWay(problems)) {
            notes.clear();
            problems = store::CheckGroup(fs, group, note, &*lock);
        }
        const bool emptyArchiveExplained =
            std::any_of(problems.begin(), problems.end(), [&](const store::Problem& problem) {
                return problem.kind == store::ProblemKind::runLeftFile &&
                       problem.name == files.archiveFile;
            });
        store::MendGroup(fs, files, emptyArchiveExplained, say, failed, *lock);
        notes.clear();
        problems = store::CheckGroup(fs, group, note, &*lock);
    }
    for (const std::string& text : notes) {
        context.say(std::string(group.displayName) + ": " + text);
    }
    print(context, problems);
    return problems.empty();
}

void removeListFiles(const Context& context) {
    mend(context, "-", [&] {
        for (const store::Mended& m : store::RemoveLeftListFiles(context.catalogue())) {
            printMended(context, "-", m);
        }
    });
}

// The list files beside a group's check: an archiver run on any group may have left them.
[[nodiscard]] bool checkListFiles(bool repair, const Context& context) {
    if (repair && !store::CheckListFiles(context.catalogue()).empty()) {
        const HeldSignals held(context);
        removeListFiles(context);
    }
    const std::vector<store::Problem> problems = store::CheckListFiles(context.catalogue());
    print(context, problems);
    return problems.empty();
}

[[nodiscard]] bool checkCatalogueFiles(bool repair, const Context& context) {
    const dos::FileSystem& fs = context.catalogue();
    if (repair) {
        const HeldSignals held(context);
        removeListFiles(context);
        mend(context, "-", [&] {
            if (const std::optional<catalog::PutBackDone> putBack =
                    catalog::PutBackStrandedSetAside(fs)) {
                printMended(context, "-",
                            store::Mended{std::string(putBack->what()), putBack->text()});
            }
        });
    }
    std::vector<store::Problem> problems = CheckArchivers(fs, context.helpers);
    for (store::Problem& problem : store::CheckCatalogueFiles(fs)) {
        problems.push_back(std::move(problem));
    }
    print(context, problems);
    return problems.empty();
}

}  // namespace

// One line a problem; nothing when the catalogue (or the group) is whole. With --repair, a
// group with problems is mended first as far as that loses no file, each thing done said on a
// line of its own, and then the problems left are said.
int RunCheck(const Invocation& invocation, const Context& context) {
    std::vector<const catalog::Group*> groups;
    if (invocation.arguments.empty()) {
        for (const catalog::Group& group : catalog::kGroups) {
            groups.push_back(&group);
        }
    } else if (const catalog::Group* group = GroupArgument(invocation.arguments[0], context)) {
        groups.push_back(group);
    } else {
        return kNoSuch;
    }
    const bool repair = invocation.has("--repair");
    bool whole = true;
    for (const catalog::Group* group : groups) {
        whole = checkGroup(*group, repair, context) && whole;
    }
    whole = (invocation.arguments.empty() ? checkCatalogueFiles(repair, context)
                                          : checkListFiles(repair, context)) &&
            whole;
    return whole ? kDone : kNotDone;
}

}  // namespace cli
