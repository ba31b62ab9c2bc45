#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ParserSupport.h"
#include "ui/input/Key.h"
#include "ui/input/KeyParser.h"

namespace {

using ui::Event;
using ui::Key;
using ui::KeyParser;
using ui::Paste;

constexpr std::int64_t kTimeout = KeyParser::pasteTimeoutMs;

Paste refused(std::string text) {
    return Paste{std::move(text), true};
}

struct Case {
    std::string_view bytes;
    std::vector<Event> expected;
};

// What the terminal marks as pasted is text: nothing in it is a key.
const std::vector<Case>& pasteCases() {
    static const std::vector<Case> cases = {
        {"\x1b[200~hello\x1b[201~", {Paste{"hello"}}},
        {"\x1b[200~\x1b[201~", {Paste{""}}},
        {"a\x1b[200~b c\x1b[201~d", {Key::character('a'), Paste{"b c"}, Key::character('d')}},
        // line ends and control characters are refused, not typed
        {"\x1b[200~one\r\ntwo\tthree\x01\x7F\b\x1b[201~", {refused("onetwothree")}},
        {"\x1b[200~\r\x1b[201~\r", {refused(""), Key::enter}},
        // an ESC in a paste is a control character: sequences in it are no keys
        {"\x1b[200~a\x1b[Ab\x1b\x1b[201~", {refused("a[Ab")}},
        {"\x1b[200~\x1bOP\x1b[21;5~\x1b[<0;3;4M\x1b[201~", {refused("OP[21;5~[<0;3;4M")}},
        {"\x1b[200~a\x1b[200~b\x1b[201~", {refused("a[200~b")}},
        {"\x1b[200~\x1b[20\x1b[201~", {refused("[20")}},
        // characters as typing gives them
        {"\x1b[200~Původ\x1b[201~", {Paste{"P\x85vod"}}},
        {"\x1b[200~⌂\x1b[201~", {Paste{"\x7F"}}},
        {"\x1b[200~a€b♪\x1b[201~", {refused("ab")}},
        {"\x1b[200~a\xFF\x80"
         "b\x1b[201~",
         {refused("ab")}},
        {"\x1b[200~a\xC3\x1b[201~", {refused("a")}},
        // an end with no paste means nothing
        {"\x1b[201~x", {Key::character('x')}},
    };
    return cases;
}

TEST(KeyParserPaste, CompletePastes) {
    for (const Case& c : pasteCases()) {
        SCOPED_TRACE(test::visible(c.bytes));
        KeyParser parser;
        parser.feed(c.bytes, 0);
        EXPECT_EQ(test::drain(parser, 0), c.expected);
        EXPECT_EQ(parser.deadline(), std::nullopt);
    }
}

// Read in two pieces, split anywhere (in a marker, in a character), or byte by byte.
TEST(KeyParserPaste, SplitAcrossReads) {
    for (const Case& c : pasteCases()) {
        for (std::size_t at = 1; at < c.bytes.size(); ++at) {
            SCOPED_TRACE(test::visible(c.bytes.substr(0, at)) + " | " +
                         test::visible(c.bytes.substr(at)));
            KeyParser parser;
            parser.feed(c.bytes.substr(0, at), 0);
            std::vector<Event> got = test::drain(parser, 0);
            parser.feed(c.bytes.substr(at), 10);
            for (const Event& ev : test::drain(parser, 10)) {
                got.push_back(ev);
            }
            EXPECT_EQ(got, c.expected);
        }
        SCOPED_TRACE(test::visible(c.bytes) + " byte by byte");
        KeyParser parser;
        std::vector<Event> got;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            parser.feed(c.bytes.substr(i, 1), static_cast<std::int64_t>(i));
            for (const Event& ev : test::drain(parser, static_cast<std::int64_t>(i))) {
                got.push_back(ev);
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

// A paste whose end never comes is taken as it stands once nothing came for the timeout; what
// comes after it is keys again.
TEST(KeyParserPaste, AnUnterminatedPasteEndsAfterTheTimeout) {
    const std::vector<Case> cases = {
        {"\x1b[200~abc", {Paste{"abc"}}},
        {"\x1b[200~", {Paste{""}}},
        {"\x1b[200~abc\x1b[20", {refused("abc[20")}},
        {"\x1b[200~ab\xC3", {refused("ab")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::visible(c.bytes));
        KeyParser parser;
        parser.feed(c.bytes, 1000);
        EXPECT_EQ(test::drain(parser, 1000 + KeyParser::escTimeoutMs), std::vector<Event>{});
        EXPECT_EQ(parser.deadline(), 1000 + kTimeout);
        EXPECT_EQ(test::drain(parser, 1000 + kTimeout - 1), std::vector<Event>{});
        EXPECT_EQ(test::drain(parser, 1000 + kTimeout), c.expected);
        EXPECT_EQ(parser.deadline(), std::nullopt);
        parser.feed("\r", 1000 + kTimeout);
        EXPECT_EQ(test::drain(parser, 1000 + kTimeout), std::vector<Event>{Key::enter});
    }
}

// Each read keeps a paste going, however late it is read: the program may have been busy while
// the terminal held the rest.
TEST(KeyParserPaste, EveryReadKeepsAPasteGoing) {
    KeyParser parser;
    parser.feed("\x1b[200~ab", 0);
    parser.feed("cd", kTimeout - 1);
    EXPECT_EQ(parser.deadline(), 2 * kTimeout - 1);
    EXPECT_EQ(test::drain(parser, 2 * kTimeout - 2), std::vector<Event>{});
    parser.feed("ef\x1b[201~", 10 * kTimeout);
    EXPECT_EQ(test::drain(parser, 10 * kTimeout), std::vector<Event>{Paste{"abcdef"}});
}

// A paste holds at most maxText characters; what lay past them is noted as refused.
TEST(KeyParserPaste, ALongPasteKeepsItsLimit) {
    KeyParser parser;
    parser.feed("\x1b[200~", 0);
    const std::string chunk(4096, 'x');
    const std::size_t chunks = Paste::maxText / chunk.size() + 3;
    for (std::size_t i = 0; i < chunks; ++i) {
        parser.feed(chunk, 0);
    }
    parser.feed("\x1b[201~y", 0);
    const std::vector<Event> got = test::drain(parser, 0);
    ASSERT_EQ(got.size(), 2u);
    const Paste* paste = std::get_if<Paste>(&got[0]);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->text, std::string(Paste::maxText, 'x'));
    EXPECT_TRUE(paste->refused);
    EXPECT_EQ(got[1], Event{Key::character('y')});
}

}  // namespace
