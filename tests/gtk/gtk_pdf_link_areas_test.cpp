/*
 * Lays short texts out as pages of characters with known boxes and checks which areas
 * findLinkAreas gives for a list of links. Since the grid is fixed, each expected edge can be
 * worked out from a character's place in its line. The case table covers repeated, broken and
 * missing link texts; the last two tests cover characters longer than one byte and malformed
 * UTF-8, which codePointsOf turns into the characters that laidOut places.
 */
#include "platform/gtk/gtk_pdf_link_areas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillion {
namespace {

// A page whose characters sit on a grid: 10 points a character, 20 a line, "\n" ends one.
PageText laidOut(const std::string& text) {
    // For "a\nb", "a" gets the box 0, 0, 10, 12 (left, top, right, bottom), the line end a box
    // without width at 10, and "b" the box 0, 20, 10, 32. The line end stays in the list as a
    // character of its own.
    PageText page;
    float x = 0, y = 0;
    for (char32_t c : codePointsOf(text)) {
        if (c == U'\n') {
            page.characters.push_back({c, {x, y, x, y + 12}});
            x = 0;
            y += 20;
            continue;
        }
        page.characters.push_back({c, {x, y, x + 10, y + 12}});
        x += 10;
    }
    return page;
}

// The bottom is not listed, because a character is always 12 high on this grid.
struct Expected {
    std::size_t pageIndex;
    float left, top, right;
    std::string address;
};

TEST(PdfLinkAreas, EachLinkIsFoundInOrderAndCoversItsCharactersLineByLine) {
    // Left and right are ten times the character's place in its line: "the site" starts at 4 and
    // has 8 characters, so it runs from 40 to 120. A space in a link's text may meet a line end or
    // a page break, which splits the link into one area per line. A third string in a link is the
    // text before it: "we are here, see " leads to the second "here", at 17. In "b a" the search
    // has passed "b" once "a" is found, so "b" gets no area.
    const struct {
        const char* name;
        std::vector<std::string> pages;
        std::vector<DocumentLink> links;
        std::vector<Expected> areas;
    } cases[] = {
        {"one line", {"see the site now"}, {{"the site", "https://a.example/"}}, {{0, 40, 0, 120, "https://a.example/"}}},
        {"the same text twice, taken in turn",
         {"docs and docs"},
         {{"docs", "https://one.example/"}, {"docs", "https://two.example/"}},
         {{0, 0, 0, 40, "https://one.example/"}, {0, 90, 0, 130, "https://two.example/"}}},
        {"broken over two lines",
         {"read the\nmanual here"},
         {{"the manual", "https://m.example/"}},
         {{0, 50, 0, 80, "https://m.example/"}, {0, 0, 20, 60, "https://m.example/"}}},
        {"broken over two pages",
         {"end of page one", "two begins"},
         {{"one two", "https://p.example/"}},
         {{0, 120, 0, 150, "https://p.example/"}, {1, 0, 0, 30, "https://p.example/"}}},
        {"a link not in the text (a picture's) is passed over",
         {"intro text"},
         {{"", "https://picture.example/"}, {"missing", "https://gone.example/"}, {"text", "https://t.example/"}},
         {{0, 60, 0, 100, "https://t.example/"}}},
        {"a link's text that also comes before it in its paragraph",
         {"we are here, see here"},
         {{"here", "https://h.example/", "we are here, see "}},
         {{0, 170, 0, 210, "https://h.example/"}}},
        {"the text before that the page does not show as such (a list's bullet) is let go",
         {"- one\n- two"},
         {{"two", "https://two.example/", "\u2022 "}},
         {{0, 20, 20, 50, "https://two.example/"}}},
        {"a link is looked for after the one before it",
         {"b a"},
         {{"a", "https://a.example/"}, {"b", "https://b.example/"}},
         {{0, 20, 0, 30, "https://a.example/"}}},
    };
    for (const auto& [name, pageTexts, links, expected] : cases) {
        std::vector<PageText> pages;
        for (const std::string& text : pageTexts) pages.push_back(laidOut(text));
        const std::vector<LinkArea> areas = findLinkAreas(links, pages);
        // Stops the test on a different count, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(areas.size(), expected.size()) << name;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].pageIndex, expected[i].pageIndex) << name << " #" << i;
            EXPECT_EQ(areas[i].box.left, expected[i].left) << name << " #" << i;
            EXPECT_EQ(areas[i].box.top, expected[i].top) << name << " #" << i;
            EXPECT_EQ(areas[i].box.right, expected[i].right) << name << " #" << i;
            EXPECT_EQ(areas[i].box.bottom, expected[i].top + 12) << name << " #" << i;
            EXPECT_EQ(areas[i].address, expected[i].address) << name << " #" << i;
        }
    }
}

TEST(PdfLinkAreas, TextBeyondAsciiMatchesCharacterForCharacter) {
    // Two, three and four bytes in UTF-8: é, ש and an emoji.
    const PageText page = laidOut("caf\xC3\xA9 \xD7\xA9 \xF0\x9F\x93\x9D!");
    const auto areas = findLinkAreas(
        {{"caf\xC3\xA9", "https://c.example/"}, {"\xD7\xA9", "https://s.example/"}, {"\xF0\x9F\x93\x9D", "https://e.example/"}},
        {page});
    // Counted in characters, "café" fills places 0 to 3, the Hebrew letter is at 5 and the emoji
    // at 7. Counting bytes would push each edge further right.
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].box.right, 40);
    EXPECT_EQ(areas[1].box.left, 50);
    EXPECT_EQ(areas[2].box.left, 70);
    EXPECT_EQ(areas[2].box.right, 80);
}

TEST(PdfLinkAreas, MalformedUtf8StandsForItsBytes) {
    // The literal is split because "b" is a hex digit and would otherwise be taken into the \xFF
    // escape. FF never occurs in UTF-8, and C3 needs a second byte that the text ends without.
    EXPECT_EQ(codePointsOf("a\xFF" "b\xC3"), (std::u32string{U'a', U'\xFF', U'b', U'\xC3'}));
    EXPECT_EQ(codePointsOf("\xE2\x82\xAC"), std::u32string{U'\u20AC'});
}

}  // namespace
}  // namespace quillion
