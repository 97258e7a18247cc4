#pragma once
// Where a printed document's links landed on its pages, found from the pages' text: the
// printer keeps the text and its positions but drops the links, so each link's text is
// looked for in the pages' reading order, one link after the other, and the boxes of the
// characters it covers become the areas a PDF viewer makes clickable.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillion {

// A box on a page in points, from its top left corner (x right, y down). Single precision:
// a long document's pages hold millions of characters.
struct PageBox {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// One character of a page's text, a Unicode code point, and the box it was drawn in.
struct PageCharacter {
    char32_t character = 0;
    PageBox box;
};

struct PageText {
    std::vector<PageCharacter> characters;
};

// A link of the document, in document order: the text it shows, where it goes, and the text
// before it in its paragraph (some of it: enough to tell "here" the link from a "here" before).
struct DocumentLink {
    std::string text;
    std::string address;
    std::string textBefore;
};

// One clickable area: a line's part of a link, on the page at pageIndex.
struct LinkArea {
    std::size_t pageIndex = 0;
    PageBox box;
    std::string address;
};

// The code points of UTF-8 text; a malformed byte stands for itself.
std::u32string codePointsOf(std::string_view text);

// Areas for the links whose text is found in the pages, in order, white space ignored: the
// link's text where it follows its textBefore, else its text alone. A link found nowhere after
// the one before it (a picture's link, text the layout hid) gets none and the search goes on
// from where it was. A link broken over lines or pages gets an area for each line.
std::vector<LinkArea> findLinkAreas(const std::vector<DocumentLink>& links, const std::vector<PageText>& pages);

}  // namespace quillion
