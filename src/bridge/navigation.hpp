#pragma once
// What the main frame may load: our own page only, and only once. Links elsewhere go to the
// system.
#include <string_view>

namespace quillion::bridge {

enum class NavigationDecision {
    allow,            // our own page
    openExternally,   // http, https, mailto: handed to the system's default handler
    ignore,           // anything else: nothing happens
};

// Where an address may go, whatever the frame has loaded before.
NavigationDecision decideNavigation(std::string_view uri);

// One main frame over its life: our page loads once, at the start; after that no address,
// our own included, replaces it: a link in a document to quillion://app/other.md would put
// "Not found" in place of the editor, and a reload would start the page afresh; either
// throws the unsaved edits away. Not even a fragment of the page passes: a reload of an
// address with a fragment looks the same, and the page scrolls to its anchors itself.
class MainFrameNavigations {
public:
    NavigationDecision decide(std::string_view uri);

private:
    bool pageAllowed_ = false;
};

}  // namespace quillion::bridge
