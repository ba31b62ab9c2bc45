#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tree {

// One #include of a source text: the line its # stands on (from 1) and the header it names,
// without its quotes or angle brackets.
struct IncludeDirective {
    int line = 0;
    std::string header;
    bool angled = false;  // <header> rather than "header"
    // The directive names no header a reader can see (a macro, nothing): the preprocessor
    // alone knows what it includes.
    bool judged = true;

    friend bool operator==(const IncludeDirective&, const IncludeDirective&) = default;
};

// The #include directives of a C++ source text as the preprocessor finds them: a # that is
// the first thing on its line but for blanks and comments, then the word include, then the
// header, comments anywhere between read past and a line continued by a backslash going on;
// nothing inside a comment or a string literal (a raw one too) is a directive.
[[nodiscard]] std::vector<IncludeDirective> IncludeDirectivesOf(std::string_view text);

}  // namespace tree
