#include "search/CatalogueSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codepage/CodePage852.h"
#include "tests/archivers/Sandbox.h"
#include "tests/archivers/StoppedAppend.h"
#include "tests/archivers/ZipFixtures.h"
#include "tests/support/Records.h"
#include "tests/support/TempInstallation.h"

namespace search {
namespace {

using archivers::testing::Member;
using archivers::testing::writeArchive;

using support::Record852;

// What a hit says, to compare: the group's base name, the file name, the line of a content hit
// (0 for a header hit) and the entry's line in the files window.
struct Found {
    std::string base;
    std::string file;
    std::int64_t line = 0;
    int entry = 0;
    friend bool operator==(const Found&, const Found&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Found& f) {
        return os << f.base << " " << f.file << " line " << f.line << " entry " << f.entry;
    }
};

// Two groups of a small catalogue: GAMES (HRY) and TEXT, each with its records and archive.
class SearchTest : public ::testing::Test {
protected:
    SearchTest() {
        install.writeFile(
            "HRY.DAT", Record852("Tetris clone", "Alexey P.", "TETRIS.C") +
                           Record852("@@@@@@", "@@@@@@", "GONE.C", "@@@@@@", "@@@@@@", "@@@@@@") +
                           Record852("Řízení procesů", "Jan Dvořák", "PROCES.C", "1999-12-31",
                                     "Pascal", "Brno") +
                           Record852("Guess the number", "M. Novak", "GUESS.C") +
                           // An incomplete record at the end is never read.
                           std::string(50, 'Q'));
        writeArchive(
            install.hostPath("HRY.ZIP"),
            {Member("TETRIS.C", "int main(void) { return 0; }\n"),
             Member("GONE.C", "a line with quokka\n"),
             Member("proces.c", "/* řízení */\r\nprogram Proces;\r\n  begin quokka end.\r\n"),
             Member("GUESS.C", "line one\nline two\n\tguess = rand() % 100;  \n"),
             Member("ORPHAN.C", "quokka and guess\n")});
        install.writeFile("TEXT.DAT", Record852("Word count", "Morak Software Works", "WORDCNT.C") +
                                          Record852("Word frequency", "M. Novak", "WORDFREQ.C"));
        writeArchive(install.hostPath("TEXT.ZIP"),
                     {Member("WORDCNT.C", "quokka\n"), Member("WORDFREQ.C", "nothing here\n")});
    }

    std::vector<Found> find(const std::string& query, Scope scope) {
        const std::optional<Needle> needle = Needle::ofQuery(ui::cp852::text(query));
        std::vector<Found> found;
        const dos::FileSystem fs(install.drives(), install.cwd());
        SearchListener listener;
        listener.keepGoing = [] { return true; };
        listener.groupDone = [&](const GroupHits& hits) {
            EXPECT_TRUE(hits.troubles.empty()) << hits.group->baseName;
            for (const Hit& hit : hits.hits) {
                std::string file = hit.header().fileName;
                file.erase(file.find_last_not_of(' ') + 1);
                found.push_back(Found{std::string(hits.group->baseName), file,
                                      hit.line ? hit.line->number : 0, hit.entry});
            }
        };
        EXPECT_TRUE(SearchCatalogue(fs, *needle, scope, AllGroups(), listener));
        return found;
    }

    support::TempInstallation install;
};

struct QueryCase {
    std::string query;
    Scope scope;
    std::vector<Found> hits;
};

TEST_F(SearchTest, QueriesAndTheirHits) {
    const Scope headers = Scope::headers;
    const Scope contents = Scope::contents;
    const std::vector<QueryCase> cases = {
        {"tetris", headers, {{"HRY", "TETRIS.C", 0, 0}}},          // case
        {"rizeni", headers, {{"HRY", "PROCES.C", 0, 1}}},          // diacritics
        {"RÍZENI PROCESU", headers, {{"HRY", "PROCES.C", 0, 1}}},  // both, and a blank
        {"dvorak", headers, {{"HRY", "PROCES.C", 0, 1}}},          // author
        {"proces.c", headers, {{"HRY", "PROCES.C", 0, 1}}},        // file name
        {"1999-12", headers, {{"HRY", "PROCES.C", 0, 1}}},         // date
        {"pascal", headers, {{"HRY", "PROCES.C", 0, 1}}},          // language
        {"brno", headers, {{"HRY", "PROCES.C", 0, 1}}},            // origin
        {"m. novak", headers, {{"HRY", "GUESS.C", 0, 2}, {"TEXT", "WORDFREQ.C", 0, 1}}},
        {"word", headers, {{"TEXT", "WORDCNT.C", 0, 0}, {"TEXT", "WORDFREQ.C", 0, 1}}},
        {"nothing like it", headers, {}},  // none
        {"gone", headers, {}},             // deleted: its name stays
        {"@@@", headers, {}},
        {"number  Alexey", headers, {}},  // never across two fields
        {"QQQ", headers, {}},             // the incomplete record
        {"quokka", headers, {}},
        // In the files' text: the first line that holds it; deleted records and members
        // without a record are never read.
        {"quokka", contents, {{"HRY", "PROCES.C", 3, 1}, {"TEXT", "WORDCNT.C", 1, 0}}},
        {"RAND()", contents, {{"HRY", "GUESS.C", 3, 2}}},
        {"rizeni", contents, {{"HRY", "PROCES.C", 0, 1}}},  // the header first
        {"guess", contents, {{"HRY", "GUESS.C", 0, 2}}},
        {"return 0", contents, {{"HRY", "TETRIS.C", 1, 0}}},
        {"here", contents, {{"TEXT", "WORDFREQ.C", 1, 1}}},
    };
    for (const QueryCase& c : cases) {
        EXPECT_EQ(find(c.query, c.scope), c.hits)
            << c.query << (c.scope == contents ? " in contents" : "");
    }
}

TEST_F(SearchTest, AContentHitShowsItsLineTrimmed) {
    const std::optional<Needle> needle = Needle::ofQuery("rand");
    const dos::FileSystem fs(install.drives(), install.cwd());
    const GroupHits hits = SearchGroup(PlacesOf(fs, {&catalog::kGroups[12]}).front(), *needle,
                                       Scope::contents, std::atomic<bool>(false));
    ASSERT_EQ(hits.hits.size(), 1u);
    ASSERT_TRUE(hits.hits[0].line);
    EXPECT_EQ(hits.hits[0].line->text, "guess = rand() % 100;");
    EXPECT_EQ(hits.hits[0].header().description,
              Record852("Guess the number", "", "").substr(0, 30));
}

// A damaged member and an unreadable archive are troubles of their group; the rest is searched.
TEST_F(SearchTest, WhatCannotBeReadIsSaidAndTheRestSearched) {
    install.writeFile("TEXT.ZIP", "not an archive at all");
    const std::optional<Needle> needle = Needle::ofQuery("quokka");
    const dos::FileSystem fs(install.drives(), install.cwd());
    std::vector<GroupHits> all;
    SearchListener listener{[] { return true; }, [&](const GroupHits& h) { all.push_back(h); }};
    EXPECT_TRUE(SearchCatalogue(fs, *needle, Scope::contents, AllGroups(), listener));
    ASSERT_EQ(all.size(), 30u);
    const GroupHits& games = all[12];
    ASSERT_EQ(games.group->baseName, "HRY");
    EXPECT_EQ(games.hits.size(), 1u);
    const GroupHits& text = all[25];
    ASSERT_EQ(text.group->baseName, "TEXT");
    EXPECT_TRUE(text.hits.empty());
    EXPECT_EQ(text.troubles, (std::vector<Trouble>{{"TEXT.ZIP", "Disk-media error"}}));
}

// A content search reads the archive as pkunzip reads it: the old archive beside an append
// under way (without waiting for it), an append that a kill -9 stopped settled first.
TEST_F(SearchTest, AnAppendedArchiveIsReadAsPkunzipReadsIt) {
    using archivers::testing::Left;
    namespace fs = std::filesystem;
    const archivers::testing::Sandbox box;
    install.writeFile("HRY.DAT", install.readFile("HRY.DAT").substr(0, 4 * catalog::kRecordSize) +
                                     Record852("Added", "X", "NEW.C"));
    const fs::path input = box.root() / "NEW.C";
    // Incompressible, so that what the kill leaves reaches far past the old end record.
    archivers::testing::writeFile(input, "/* new */\nquokka\n" + archivers::testing::noise(300000));
    const fs::path archive = install.hostPath("HRY.ZIP");
    const fs::path intent = install.hostPath(".HRY.ZIP.intent");
    // A member that no entry names, so large that pkzip appends to the archive.
    writeArchive(
        archive,
        {Member("TETRIS.C", "int main(void) { return 0; }\n"),
         Member("proces.c", "/* řízení */\r\nprogram Proces;\r\n  begin quokka end.\r\n"),
         Member("GUESS.C", "line one\n"), Member("FILLER", archivers::testing::noise(20000))});
    const std::string old = install.readFile("HRY.ZIP");
    const std::vector<Found> oldHits = {{"HRY", "PROCES.C", 3, 1}, {"TEXT", "WORDCNT.C", 1, 0}};
    const std::vector<Found> newHits = {
        {"HRY", "PROCES.C", 3, 1}, {"HRY", "NEW.C", 2, 3}, {"TEXT", "WORDCNT.C", 1, 0}};

    archivers::testing::killAppend(box, archive, input, Left::mostOfTheMember);
    const std::string left = install.readFile("HRY.ZIP");
    {
        const archivers::testing::HeldArchive underWay(archive);
        EXPECT_EQ(find("quokka", Scope::contents), oldHits) << "beside an append under way";
        EXPECT_TRUE(install.readFile("HRY.ZIP") == left) << "the append's own";
        EXPECT_TRUE(fs::exists(intent));
    }
    EXPECT_EQ(find("quokka", Scope::contents), oldHits) << "a stopped append cut back";
    EXPECT_TRUE(install.readFile("HRY.ZIP") == old);
    EXPECT_FALSE(fs::exists(intent));

    archivers::testing::killAppend(box, archive, input, Left::wholeAppend);
    EXPECT_EQ(find("quokka", Scope::contents), newHits) << "a stopped append kept";
    EXPECT_FALSE(fs::exists(intent));
}

// Stopped between groups, the search hands over no group after that.
TEST_F(SearchTest, KeepGoingStopsTheSearch) {
    const std::optional<Needle> needle = Needle::ofQuery("word");
    const dos::FileSystem fs(install.drives(), install.cwd());
    int done = 0;
    SearchListener listener{[&] { return done < 3; }, [&](const GroupHits&) { ++done; }};
    EXPECT_FALSE(SearchCatalogue(fs, *needle, Scope::contents, AllGroups(), listener));
    EXPECT_EQ(done, 3);
}

}  // namespace
}  // namespace search
