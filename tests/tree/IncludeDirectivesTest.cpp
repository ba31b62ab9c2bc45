/*
 * Checks the include scanner on small source texts, each with the directives it must give, in
 * order. Quoted, Angled and Unjudged build the expected values, and both sides go through Print,
 * so a failure shows two readable lists.
 */
#include "tests/tree/IncludeDirectives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tree::IncludeDirective;
using tree::IncludeDirectivesOf;

IncludeDirective Quoted(int line, const std::string& header) {
    return {line, header, false, true};
}
IncludeDirective Angled(int line, const std::string& header) {
    return {line, header, true, true};
}
// The scanner leaves angled false whenever it cannot judge a directive, hence the fixed value
// here.
IncludeDirective Unjudged(int line, const std::string& text) {
    return {line, text, false, false};
}

std::string Print(const std::vector<IncludeDirective>& directives) {
    std::string text;
    for (const IncludeDirective& d : directives) {
        // A macro prints as 1 ?HEADER and an angled header as 1 <vector, with the closing mark
        // left out.
        text += std::to_string(d.line) + (d.judged ? (d.angled ? " <" : " \"") : " ?") + d.header +
                "\n";
    }
    return text;
}

TEST(IncludeDirectives, FoundAsThePreprocessorFindsThem) {
    struct Case {
        const char* text;
        std::vector<IncludeDirective> found;
    };
    const std::vector<Case> cases = {
        {"#include \"a/B.h\"\n", {Quoted(1, "a/B.h")}},
        {"  #  include   <a/B.h>  \n", {Angled(1, "a/B.h")}},
        {"#include<vector>\n#include\"a/B.h\"", {Angled(1, "vector"), Quoted(2, "a/B.h")}},
        {"#include /* why */ \"a/B.h\" // and why\n", {Quoted(1, "a/B.h")}},
        {"/* one */ # /* two */ include /* three */ <a/B.h>\n", {Angled(1, "a/B.h")}},
        {"#include /* a comment\n   of two lines */ \"a/B.h\"\n", {Quoted(1, "a/B.h")}},
        {"/* before,\n over lines */ #include \"a/B.h\"\n", {Quoted(2, "a/B.h")}},
        {"#include \\\n  \"a/B.h\"\n#include \"c/D.h\"\n",
         {Quoted(1, "a/B.h"), Quoted(3, "c/D.h")}},
        {"#inc\\\nlude \"a/B.h\"\n", {Quoted(1, "a/B.h")}},
        {"#include_next <a/B.h>\n", {Angled(1, "a/B.h")}},
        {"\r\n#include \"a/B.h\"\r\n", {Quoted(2, "a/B.h")}},
        {"#include HEADER\n", {Unjudged(1, "HEADER")}},
        {"#include\n", {Unjudged(1, "")}},
        {"#include \"a/B.h\n", {Unjudged(1, "")}},
        {"#include // nothing\n\"a/B.h\"\n", {Unjudged(1, "")}},
        // No directive at all.
        {"// #include \"a/B.h\"\n", {}},
        {"/* #include \"a/B.h\" */\n", {}},
        {"/*\n#include \"a/B.h\"\n*/\n", {}},
        {"int x; #include \"a/B.h\"\n", {}},
        {"#define X \"#include\"\n#pragma once\n", {}},
        {"const char* s = \"\\\"\\\n#include \\\"a/B.h\\\"\";\n", {}},
        {"auto s = R\"(\n#include \"a/B.h\"\n)\";\n", {}},
        {"auto s = u8R\"x(\n)\"\n#include \"a/B.h\"\n)x\";\n", {}},
        {"char q = '\"';\n#include \"a/B.h\"\n", {Quoted(2, "a/B.h")}},
        {"int n = 10'000'000;\n#include \"a/B.h\"\n", {Quoted(2, "a/B.h")}},
        {"auto BAR = 1; auto s = BAR\"\";\n#include \"a/B.h\"\n", {Quoted(2, "a/B.h")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Print(IncludeDirectivesOf(c.text)), Print(c.found)) << c.text;
    }
}

}  // namespace
