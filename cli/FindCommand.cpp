/*
 * Searches the catalogue for a text and prints one tab-separated line per hit, group by group.
 * RunFind settles the text, the groups and the scope first; the search then calls back into the
 * listener, which prints each group's results and records in found whether there was a hit, and
 * that decides the exit status.
 */
#include <string>
#include <vector>

#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "cli/Text.h"
#include "search/CatalogueSearch.h"

namespace cli {

namespace {

// GROUP, FILE and Description separated by tabs, and for a hit in the text the line's number
// and the line.
void appendHit(std::string& out, const catalog::Group& group, const search::Hit& hit) {
    out += group.displayName;
    out += '\t';
    out += FieldText(hit.field(catalog::Field::fileName));
    out += '\t';
    out += FieldText(hit.field(catalog::Field::description));
    if (hit.line) {
        out += '\t';
        out += std::to_string(hit.line->number);
        out += ':';
        out += hit.line->text;
    }
    out += '\n';
}

}  // namespace

int RunFind(const Invocation& invocation, const Context& context) {
    const std::string& text = invocation.arguments[0];
    const std::optional<std::string> query = TextArgument(text, "the text", context);
    if (!query) {
        return kBadUsage;
    }
    if (HoldsControl(*query)) {
        context.say("the text holds a control character");
        return kBadUsage;
    }
    const std::optional<search::Needle> needle = search::Needle::ofQuery(*query);
    if (!needle) {
        context.say("nothing to find: the text is empty");
        return kBadUsage;
    }
    std::vector<const catalog::Group*> groups = search::AllGroups();
    if (const std::string* name = invocation.value("--group")) {
        const catalog::Group* group = GroupArgument(*name, context);
        if (group == nullptr) {
            return kNoSuch;
        }
        groups = {group};
    }
    const search::Scope scope =
        invocation.has("--contents") ? search::Scope::contents : search::Scope::headers;
    bool found = false;
    // Its callbacks hold references to this function's locals, so it must not be used after the
    // return.
    search::SearchListener listener;
    // No search goes on for a reader that cannot have its hits.
    listener.keepGoing = [&] { return context.out.failure() == 0; };
    listener.groupDone = [&](const search::GroupHits& hits) {
        std::string lines;
        for (const search::Hit& hit : hits.hits) {
            appendHit(lines, *hits.group, hit);
        }
        context.out << lines;
        // Kept once true, so a later group without hits does not undo an earlier one's.
        found = found || !hits.hits.empty();
        for (const std::string& note : hits.notes) {
            context.say(std::string(hits.group->displayName) + ": " + note);
        }
        for (const search::Trouble& trouble : hits.troubles) {
            context.say(std::string(hits.group->displayName) + ": " + trouble.name + ": " +
                        trouble.why);
        }
    };
    (void)search::SearchCatalogue(context.catalogue(), *needle, scope, groups, listener);
    // Notes and troubles are said but not counted: with one hit the result is kDone even if
    // another group had trouble.
    return found ? kDone : kNotDone;
}

}  // namespace cli
