#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// What an import reads off a source file for the header its user did not give: the language
// from the file's extension, the description from its first comment line.
namespace cli {

// The ways a language writes a comment, at the start of a line (after blanks): as a block
// between two marks, or to the end of the line.
enum class CommentStyle : unsigned {
    slashStar = 1 << 0,   // /* ... */
    slashSlash = 1 << 1,  // // ...
    brace = 1 << 2,       // { ... }
    parenStar = 1 << 3,   // (* ... *)
    rem = 1 << 4,         // REM ...
    quote = 1 << 5,       // ' ...
    semicolon = 1 << 6,   // ; ...
    hash = 1 << 7,        // # ...
};

[[nodiscard]] constexpr CommentStyle operator|(CommentStyle a, CommentStyle b) {
    return static_cast<CommentStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
[[nodiscard]] constexpr bool Has(CommentStyle styles, CommentStyle style) {
    return (static_cast<unsigned>(styles) & static_cast<unsigned>(style)) != 0;
}

struct SourceLanguage {
    std::string_view extension;  // with its dot, in upper case
    std::string_view language;   // as the header's language field holds it
    CommentStyle comments;
};

// The languages an import knows by the extension, as the manual page lists them.
inline constexpr CommentStyle kCStyle = CommentStyle::slashStar | CommentStyle::slashSlash;
inline constexpr CommentStyle kHashStyle = CommentStyle::hash;
inline constexpr auto kSourceLanguages = std::to_array<SourceLanguage>({
    {".C", "C", kCStyle},
    {".H", "C", kCStyle},
    {".CPP", "C++", kCStyle},
    {".CXX", "C++", kCStyle},
    {".CC", "C++", kCStyle},
    {".HPP", "C++", kCStyle},
    {".HXX", "C++", kCStyle},
    {".HH", "C++", kCStyle},
    {".CS", "C#", kCStyle},
    {".JAVA", "Java", kCStyle},
    {".JS", "JavaScript", kCStyle},
    {".TS", "TypeScript", kCStyle},
    {".GO", "Go", kCStyle},
    {".RS", "Rust", kCStyle},
    {".SWIFT", "Swift", kCStyle},
    {".KT", "Kotlin", kCStyle},
    {".SCALA", "Scala", kCStyle},
    {".CSS", "CSS", CommentStyle::slashStar},
    {".PHP", "PHP", kCStyle | CommentStyle::hash},
    {".PAS", "Pascal", CommentStyle::brace | CommentStyle::parenStar | CommentStyle::slashSlash},
    {".PP", "Pascal", CommentStyle::brace | CommentStyle::parenStar | CommentStyle::slashSlash},
    {".DPR", "Delphi", CommentStyle::brace | CommentStyle::parenStar | CommentStyle::slashSlash},
    {".MOD", "Modula-2", CommentStyle::parenStar},
    {".DEF", "Modula-2", CommentStyle::parenStar},
    {".ML", "OCaml", CommentStyle::parenStar},
    {".BAS", "BASIC", CommentStyle::quote | CommentStyle::rem},
    {".BI", "BASIC", CommentStyle::quote | CommentStyle::rem},
    {".VB", "VB", CommentStyle::quote | CommentStyle::rem},
    {".VBS", "VBScript", CommentStyle::quote | CommentStyle::rem},
    {".BAT", "Batch", CommentStyle::rem},
    {".CMD", "Batch", CommentStyle::rem},
    {".ASM", "Assembler", CommentStyle::semicolon},
    {".LSP", "Lisp", CommentStyle::semicolon},
    {".LISP", "Lisp", CommentStyle::semicolon},
    {".EL", "Emacs Lisp", CommentStyle::semicolon},
    {".SCM", "Scheme", CommentStyle::semicolon},
    {".SH", "Shell", kHashStyle},
    {".PY", "Python", kHashStyle},
    {".PL", "Perl", kHashStyle},
    {".PM", "Perl", kHashStyle},
    {".RB", "Ruby", kHashStyle},
    {".TCL", "Tcl", kHashStyle},
    {".AWK", "Awk", kHashStyle},
    {".MAK", "Make", kHashStyle},
});

// The language of a file by its name's extension, without regard to case; nullptr for a name
// whose extension is none of the table's.
[[nodiscard]] const SourceLanguage* LanguageOf(std::string_view fileName);

// How much of a file's beginning the description is looked for in.
inline constexpr std::size_t kHeadBytes = 8 * 1024;

// The text of the first comment line that holds any, in the first lines of a file's head, in
// those styles: a comment starts a line (after blanks), a block comment may run over lines, and
// its text is what lies within the marks without the blanks and the rulers of stars, dashes,
// equals signs and the like around it ("/***** Tetris *****/" is "Tetris"). A first line "#!"
// is no comment, nor a Pascal compiler directive "{$". The bytes as the file holds them; nothing
// when no comment holds text.
[[nodiscard]] std::optional<std::string> FirstCommentLine(std::string_view head,
                                                          CommentStyle styles);

}  // namespace cli
