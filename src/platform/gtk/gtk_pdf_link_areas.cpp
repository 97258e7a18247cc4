/*
 * Finds where each link's text sits on the printed pages and returns boxes to make clickable. The
 * characters of all pages are joined into one stream without white space, and each link's text and
 * the text before it are stripped the same way, so line breaks cannot stop a match. The links are
 * then searched in order, each from the end of the last one found, so links in another order than
 * the pages' text would be missed.
 */
#include "platform/gtk/gtk_pdf_link_areas.hpp"

#include <algorithm>
#include <string_view>

namespace quillion {
namespace {

// Spaces, line ends, the no-break space and the soft hyphen: where lines break, the printed
// text and the document's differ in them.
bool isWhiteSpace(char32_t character) {
    return character == U' ' || character == U'\n' || character == U'\r' || character == U'\t' ||
           character == U'\u00A0' || character == U'\u00AD';
}

// The pointer borrows from the pages given to findLinkAreas, so a stream must not outlive them.
struct Placed {
    std::size_t pageIndex;
    const PageCharacter* character;
};

using Stream = std::vector<Placed>;

// How far past the first match of a link's words its place in context is looked for: more
// than a long paragraph holds.
constexpr std::size_t nearbyCharacters = 4096;

// Returns the end of the range when there is no match, which callers compare against.
Stream::const_iterator findText(Stream::const_iterator from, Stream::const_iterator to, const std::u32string& text) {
    return std::search(from, to, text.begin(), text.end(),
                       [](const Placed& placed, char32_t character) { return placed.character->character == character; });
}

// The overlap must exceed half the lower box's height: a raised 106 to 110 beside 100 to 112
// shares 4 of 4 and joins, while a next line at 114 overlaps by -2 and does not.
bool onOneLine(const PageBox& a, const PageBox& b) {
    const double overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return overlap > 0.5 * std::min(a.bottom - a.top, b.bottom - b.top);
}

}  // namespace

std::u32string codePointsOf(std::string_view text) {
    std::u32string points;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte's high bits give the length, 0 for a byte that cannot lead. For C3 A9 the
        // length is 2, the lead leaves 3, and 3 << 6 | 0x29 gives E9.
        const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        bool whole = length > 0 && at + length <= text.size();
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t i = 1; whole && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            whole = (next & 0xC0) == 0x80;
            point = point << 6 | (next & 0x3F);
        }
        // After a malformed sequence only one byte is passed, so a good character right behind it
        // is still read.
        points.push_back(whole ? point : lead);
        at += whole ? length : 1;
    }
    return points;
}

std::vector<LinkArea> findLinkAreas(const std::vector<DocumentLink>& links, const std::vector<PageText>& pages) {
    Stream stream;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const PageCharacter& character : pages[page].characters) {
            if (!isWhiteSpace(character.character)) stream.push_back({page, &character});
        }
    }
    std::vector<LinkArea> areas;
    std::size_t from = 0;
    for (const DocumentLink& link : links) {
        std::u32string text = codePointsOf(link.text);
        std::erase_if(text, isWhiteSpace);
        if (text.empty() || link.address.empty()) continue;
        std::u32string before = codePointsOf(link.textBefore);
        std::erase_if(before, isWhiteSpace);
        const auto start = stream.begin() + static_cast<std::ptrdiff_t>(from);
        auto found = findText(start, stream.end(), text);
        if (found == stream.end()) continue;
        // The link's own place is where its paragraph's text leads to it: the first match of
        // its words or one shortly after, so only that stretch is searched again.
        const auto back = std::min(static_cast<std::ptrdiff_t>(before.size()), found - start);
        const auto reach = std::min(static_cast<std::ptrdiff_t>(nearbyCharacters + before.size() + text.size()),
                                    stream.end() - found);
        // For a stream "Gohereorhere", text "here" and before "Gohereor", the first match is at 2;
        // stepping back 2 finds the whole at 0, and the link moves to 8. Without a match in
        // context the first one stands.
        const auto inContext = findText(found - back, found + reach, before + text);
        if (inContext != found + reach) found = inContext + static_cast<std::ptrdiff_t>(before.size());
        const auto end = found + static_cast<std::ptrdiff_t>(text.size());
        for (auto at = found; at != end; ++at) {
            const PageBox& box = at->character->box;
            // A link's first character opens a new area even beside the previous link's, so two
            // addresses never share a box.
            if (!areas.empty() && at != found && areas.back().pageIndex == at->pageIndex && onOneLine(areas.back().box, box)) {
                PageBox& line = areas.back().box;
                line = {std::min(line.left, box.left), std::min(line.top, box.top), std::max(line.right, box.right),
                        std::max(line.bottom, box.bottom)};
            } else {
                areas.push_back({at->pageIndex, box, link.address});
            }
        }
        // The next link starts behind this one, so repeated words get separate places.
        from = static_cast<std::size_t>(end - stream.begin());
    }
    return areas;
}

}  // namespace quillion
