#include <string>
#include <vector>

#include "cli/CatalogueCheck.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"

namespace cli {

namespace {

void print(const Context& context, const std::vector<Problem>& problems) {
    std::string lines;
    for (const Problem& problem : problems) {
        lines += problem.group == nullptr ? std::string_view("-") : problem.group->displayName;
        lines += '\t' + problem.what + '\t' + problem.text + '\n';
    }
    context.out << lines;
}

}  // namespace

// One line a problem; nothing when the catalogue (or the group) is whole.
int RunCheck(const Invocation& invocation, const Context& context) {
    std::vector<const catalog::Group*> groups;
    if (invocation.arguments.empty()) {
        for (const catalog::Group& group : catalog::kGroups) {
            groups.push_back(&group);
        }
    } else if (const catalog::Group* group = GroupArgument(invocation.arguments[0], context)) {
        groups.push_back(group);
    } else {
        return kNot;
    }
    bool whole = true;
    for (const catalog::Group* group : groups) {
        const std::vector<Problem> problems = CheckGroup(context.catalogue(), *group);
        print(context, problems);
        whole = whole && problems.empty();
    }
    if (invocation.arguments.empty()) {
        const std::vector<Problem> problems = CheckCatalogueFiles(context.catalogue());
        print(context, problems);
        whole = whole && problems.empty();
    }
    return whole ? kDone : kNot;
}

}  // namespace cli
