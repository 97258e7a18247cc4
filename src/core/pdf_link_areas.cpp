/*
 * Finds where each link's text stands on the pages and returns boxes for it, one for each line the
 * text covers. The visible characters of all pages form one stream, and each link's visible
 * characters are searched for in it, starting behind the previous match. The links must therefore
 * come in the order of the text.
 */
#include "core/pdf_link_areas.hpp"

#include <algorithm>
#include <string_view>

namespace quillion {
namespace {

// Besides plain white space, the no-break space and the soft hyphen count, so that line breaking
// and hyphenation do not spoil a match.
bool isWhiteSpace(std::string_view character) {
    return character == " " || character == "\n" || character == "\r" || character == "\t" ||
           character == "\xC2\xA0" || character == "\xC2\xAD";
}

// The characters of UTF-8 text but its white space.
std::vector<std::string_view> visibleCharacters(std::string_view text) {
    std::vector<std::string_view> characters;
    std::size_t start = 0;
    while (start < text.size()) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the end moves past them.
        std::size_t end = start + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        const std::string_view character = text.substr(start, end - start);
        if (!isWhiteSpace(character)) characters.push_back(character);
        start = end;
    }
    return characters;
}

struct Placed {
    std::size_t pageIndex;
    const PageCharacter* character;
};

// The overlap must exceed half the lower box's height: 10 to 20 and 12 to 18 share 6, more than 3,
// and are on one line.
bool onOneLine(const PageBox& a, const PageBox& b) {
    const double overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return overlap > 0.5 * std::min(a.bottom - a.top, b.bottom - b.top);
}

}  // namespace

std::vector<LinkArea> findLinkAreas(const std::vector<DocumentLink>& links, const std::vector<PageText>& pages) {
    std::vector<Placed> stream;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const PageCharacter& character : pages[page].characters) {
            // Points into pages, which outlives the stream.
            if (!isWhiteSpace(character.text)) stream.push_back({page, &character});
        }
    }
    std::vector<LinkArea> areas;
    std::size_t from = 0;
    for (const DocumentLink& link : links) {
        const std::vector<std::string_view> wanted = visibleCharacters(link.text);
        if (wanted.empty() || link.address.empty()) continue;
        const auto found = std::search(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.end(), wanted.begin(),
                                       wanted.end(), [](const Placed& placed, std::string_view character) {
                                           return placed.character->text == character;
                                       });
        // A link that is not found leaves the starting place alone, so later links can still
        // match.
        if (found == stream.end()) continue;
        const auto end = found + static_cast<std::ptrdiff_t>(wanted.size());
        for (auto at = found; at != end; ++at) {
            const PageBox& box = at->character->box;
            // The first character always opens a new area, so two links side by side never merge.
            // Joining boxes also covers the gaps left by dropped spaces.
            if (!areas.empty() && at != found && areas.back().pageIndex == at->pageIndex && onOneLine(areas.back().box, box)) {
                PageBox& line = areas.back().box;
                line = {std::min(line.left, box.left), std::min(line.top, box.top), std::max(line.right, box.right),
                        std::max(line.bottom, box.bottom)};
            } else {
                areas.push_back({at->pageIndex, box, link.address});
            }
        }
        // Two links with the same text thus get different places.
        from = static_cast<std::size_t>(end - stream.begin());
    }
    return areas;
}

}  // namespace quillion
