#include <exception>
#include <string>

#include "catalog/CatalogueRecord.h"
#include "cli/CommandRuns.h"
#include "cli/Groups.h"
#include "cli/Text.h"
#include "search/RecordBlocks.h"
#include "ui/dos/DosError.h"

namespace cli {

namespace {

// The listed entries of a group, each handed to visit as its 107 stored bytes.
template <typename Visit>
void forEachEntry(const dos::FileSystem& fs, const catalog::Group& group, const Visit& visit) {
    search::RecordBlocks records(fs.toHost(catalog::LookupGroup(group.displayName).recordFile));
    int first = 0;
    for (std::string_view block = records.next(first); !block.empty();
         block = records.next(first)) {
        for (std::size_t at = 0; at < block.size(); at += catalog::kRecordSize) {
            const std::string_view record = block.substr(at, catalog::kRecordSize);
            if (search::IsListed(record)) {
                visit(record);
            }
        }
    }
}

// One line an entry: the six fields, without their padding, separated by tabs.
void appendEntry(std::string& out, std::string_view record) {
    for (const catalog::FieldLayout& field : catalog::kFields) {
        AppendUtf8(out, WithoutPadding(record.substr(field.offset, field.width)));
        out += field.field == catalog::Field::origin ? '\n' : '\t';
    }
}

int listGroups(const Context& context) {
    int status = kDone;
    for (const catalog::Group& group : catalog::kGroups) {
        try {
            int entries = 0;
            forEachEntry(context.catalogue(), group, [&](std::string_view) { ++entries; });
            context.out << group.displayName << "\t" << group.baseName << "\t"
                        << std::to_string(entries) << "\n";
        } catch (const std::exception& e) {
            context.say(std::string(group.baseName) + ".DAT: " + dos::errorTextOf(e));
            status = kNot;
        }
    }
    return status;
}

int listEntries(const catalog::Group& group, const Context& context) {
    std::string lines;
    try {
        forEachEntry(context.catalogue(), group, [&](std::string_view record) {
            appendEntry(lines, record);
            if (lines.size() >= 64 * 1024) {
                context.out << lines;
                lines.clear();
            }
        });
    } catch (const std::exception& e) {
        context.out << lines;
        context.say(std::string(group.baseName) + ".DAT: " + dos::errorTextOf(e));
        return kNot;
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
