#include "cli/Groups.h"

#include "ui/dos/NameCase.h"

namespace cli {

const catalog::Group* FindGroup(std::string_view name) {
    for (const catalog::Group& group : catalog::kGroups) {
        if (dos::sameName(group.displayName, name) || dos::sameName(group.baseName, name)) {
            return &group;
        }
    }
    return nullptr;
}

}  // namespace cli
