/*
 * Prints either one line for each group with its count of listed entries, or the entries of one
 * group, as RunList finds an argument or not. Both ways read through ForEachListedEntry and turn
 * its exceptions into a message and a status.
 */
#include <exception>
#include <string>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "cli/ListedEntries.h"
#include "cli/Text.h"
#include "dos/DosError.h"

namespace cli {

namespace {

int listGroups(const Context& context) {
    int status = kDone;
    for (const catalog::Group& group : catalog::kGroups) {
        try {
            int entries = 0;
            ForEachListedEntry(context.catalogue(), group, [&](std::string_view) { ++entries; });
            context.out << group.displayName << "\t" << group.baseName << "\t"
                        << std::to_string(entries) << "\n";
        } catch (const std::exception& e) {
            // The loop goes on to the other groups, and a later success does not reset the status.
            // The failed group gets no line, as its count is printed only after a full reading.
            context.say(catalog::FilesOf(group).recordFile + ": " + dos::errorTextOf(e));
            status = kNotDone;
        }
    }
    return status;
}

int listEntries(const catalog::Group& group, const Context& context) {
    std::string lines;
    try {
        ForEachListedEntry(context.catalogue(), group, [&](std::string_view record) {
            AppendEntryLine(lines, record);
            // Keeps the text held in memory near 64 KB however many entries there are.
            if (lines.size() >= 64 * 1024) {
                context.out << lines;
                lines.clear();
            }
        });
    } catch (const std::exception& e) {
        // Entries read before the failure still go out, ahead of the message.
        context.out << lines;
        context.say(catalog::FilesOf(group).recordFile + ": " + dos::errorTextOf(e));
        return kNotDone;
    }
    context.out << lines;
    return kDone;
}

}  // namespace

int RunList(const Invocation& invocation, const Context& context) {
    if (invocation.arguments.empty()) {
        return listGroups(context);
    }
    const catalog::Group* group = GroupArgument(invocation.arguments[0], context);
    return group == nullptr ? kNoSuch : listEntries(*group, context);
}

}  // namespace cli
