/*
 * Checks the arithmetic of a scrolled page without a control or a terminal. A page is four
 * numbers, its lines, rows, selected line and top line, and works out where input leads: keys and
 * letters give a line number or nothing, while the mouse either scrolls the top line or names the
 * line under it.
 */
#include "ui/forms/ListPage.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ui::testing {
namespace {

// A page of 4 rows over 10 lines, as a list control or a drop-down's lines hold it.
ListPage tenLines(int index, int top) {
    return {10, 4, index, top};
}

TEST(ListPage, MovesForTheKeys) {
    struct Case {
        int index;
        Key key;
        std::optional<int> line;
    };
    // Results stay within 0 to 9: PgDn adds the 4 rows, so 3 gives 7, but 8 stops at 9. A key that
    // moves nothing gives no value, which differs from a move that ends where it began.
    const std::vector<Case> cases = {
        {-1, Key::down, 0},
        {9, Key::down, 9},
        {-1, Key::up, 0},
        {3, Key::pgDn, 7},
        {8, Key::pgDn, 9},
        {2, Key::pgUp, 0},
        {5, Key::home, 0},
        {5, Key::end, 9},
        {5, Key::enter, {}},
        {5, Key::tab, {}},
        {5, Key::character('a'), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tenLines(c.index, 0).lineForMove(c.key), c.line) << c.index << " " << c.key;
    }
    EXPECT_EQ((ListPage{0, 4, -1, 0}.lineForMove(Key::down)), std::nullopt);
}

TEST(ListPage, TheMouseScrollsOrNamesALine) {
    using K = MouseEvent::Kind;
    // The numbers after the event are the row and column inside the page and its width, so column
    // 19 of 20 is the scroll bar.
    ListPage page = tenLines(-1, 0);
    (void)page.mouse({K::wheelDown, 0, 0, 0}, 0, 0, 20);
    EXPECT_EQ(page.top, 3);
    (void)page.mouse({K::wheelDown, 0, 0, 0}, 0, 0, 20);
    EXPECT_EQ(page.top, 6);                            // the last page
    (void)page.mouse({K::press, 0, 0, 1}, 0, 19, 20);  // the scroll bar's up arrow
    EXPECT_EQ(page.top, 5);
    ListPage::Pointed pressed = page.mouse({K::press, 0, 0, 1}, 2, 4, 20);
    EXPECT_EQ(pressed.kind, ListPage::Pointed::Kind::press);
    // Row 2 below a top line of 5.
    EXPECT_EQ(pressed.line, 7);
    ListPage shortList{2, 4, -1, 0};
    EXPECT_EQ(shortList.mouse({K::press, 0, 0, 1}, 3, 4, 20).kind,
              ListPage::Pointed::Kind::nothing);
}

TEST(ListPage, TheLetterSearchGoesRoundTheEnd) {
    const char* lines[] = {"apple", "Banana", "blueberry", "\x82lan", "cherry"};
    ListPage page{5, 4, 2, 0};
    auto next = [&](std::uint8_t letter) {
        return page.nextMatching([&](int i) { return beginsWithLetter(lines[i], letter); });
    };
    EXPECT_EQ(next('b'), 1);  // round the end from blueberry
    EXPECT_EQ(next('E'), 3);  // é sorts as E
    EXPECT_EQ(next('z'), std::nullopt);
}

}  // namespace
}  // namespace ui::testing
