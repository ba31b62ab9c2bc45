#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace viewer {

// Shows an extracted file beneath the header of its catalogue record until Esc. The header box
// of rows 1 to 5 is drawn once: the frame and labels in 1 on 3, the six fields of the record in
// 4 on 3, each at its full stored width. Then the text, 19 lines a page on rows 6 to 24, and the
// status line on row 25.
// fileName is the entry's 12-character file-name field (its trailing blanks name no file),
// recordFileName the group's record file. Without a live record of that name the header is
// blank. Every failure is reported here (the error beep, its standard text in a "MORAK" box),
// and then it returns; an extracted file that is missing because the extraction failed for a
// reason the caller knows (whyMissing) is reported with that reason in an "ERROR" box instead.
// The extracted file is the entry's name in the working directory, or the file at copy when
// one is given (a host path). It only reads; no window may be showing.
void ViewEntry(ui::Application& app, const dos::FileSystem& fs, std::string_view fileName,
               std::string_view recordFileName,
               const std::optional<std::string>& whyMissing = std::nullopt,
               std::string_view copy = {});

}  // namespace viewer
