#pragma once

#include <string_view>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// How an add ended, for the window that called it to decide what shows next.
enum class AddResult {
    filed,     // the file is in the group
    notFiled,  // No to the question, a duplicate, or a failed PKZIP (already said so)
    // a file operation failed, or what a dead run left cannot be finished now (already
    // reported): the picker comes back
    failed,
};

// Files one chosen file into the group with that display name: the header typed on the header
// screen, the check that the group does not hold the name yet (its archive, in any letter case,
// and its listed records), "Write the header and add the file to MORAK?", the record at the
// next number and the counter, PKZIP under the adding Working box, and "Delete original file N
// ?". path is the file's full DOS path, name its bare name as the picker lists it. A failed
// PKZIP leaves no live record behind, says "Cannot add file N to MORAK." with the archiver's
// reason, and never offers to delete the original. An add or a remove that a dead run left in
// the group is finished first; one that cannot be finished now stops the add before the header
// screen, "Cannot add file N to MORAK." with why. Runs while every window is hidden.
[[nodiscard]] AddResult AddFile(ui::Application& app, const dos::FileSystem& fs,
                                const Helpers& helpers, std::string_view group,
                                std::string_view path, std::string_view name);

}  // namespace catalog
