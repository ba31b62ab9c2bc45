/*
 * Finds a group in the fixed table by either of its two names, and for commands turns a failed
 * search into a message and a nullptr.
 */
#include "cli/Groups.h"

#include <string>

#include "ui/dos/NameCase.h"

namespace cli {

const catalog::Group* FindGroup(std::string_view name) {
    for (const catalog::Group& group : catalog::kGroups) {
        // Groups are tried in table order and the first match wins. The pointer returned goes into
        // catalog::kGroups, so the caller never frees it.
        if (dos::sameName(group.displayName, name) || dos::sameName(group.baseName, name)) {
            return &group;
        }
    }
    return nullptr;
}

const catalog::Group* GroupArgument(const std::string& name, const Context& context) {
    const catalog::Group* group = FindGroup(name);
    if (group == nullptr) {
        context.say("no group '" + name + "' ('morak list' names them)");
    }
    return group;
}

}  // namespace cli
