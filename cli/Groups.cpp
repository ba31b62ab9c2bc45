/*
 * Resolves the group and file arguments of a command line and words the messages for those that
 * match nothing. The pointers handed out point into catalog::kGroups itself, so a caller tests
 * them for nullptr and does not free them.
 */
#include "cli/Groups.h"

#include <string>

#include "dos/NameCase.h"

namespace cli {

const catalog::Group* FindGroup(std::string_view name) {
    for (const catalog::Group& group : catalog::kGroups) {
        // The first match in table order wins, and an entry's two names are tried together.
        if (dos::sameName(group.displayName, name) || dos::sameName(group.baseName, name)) {
            return &group;
        }
    }
    return nullptr;
}

const catalog::Group* GroupArgument(const std::string& name, const Context& context) {
    const catalog::Group* group = FindGroup(name);
    if (group == nullptr) {
        context.say("no group '" + context.shown(name) + "' ('morak list' names them)");
    }
    return group;
}

void SayNoSuchFile(const catalog::Group& group, std::string_view typed, const Context& context) {
    context.say(std::string(group.displayName) + " holds no file " + context.shown(typed));
}

std::string MemberArgument(const std::string& typed, const Context& context) {
    return context.out.locale().toUtf8(typed).value_or(typed);
}

}  // namespace cli
