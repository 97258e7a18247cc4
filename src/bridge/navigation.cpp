/*
 * Sorts an address by its scheme into one to load, one to hand over and one to drop, and lets a
 * main frame load the page a single time. decideNavigation keeps no state; MainFrameNavigations
 * asks it first and adds the one flag that remembers the page was let through.
 */
#include "bridge/navigation.hpp"

#include <cctype>
#include <string>

#include "bridge/gate.hpp"

namespace quillion::bridge {
namespace {

// The scheme in lower case, or "" when the address does not begin with a valid one.
std::string schemeOf(std::string_view uri) {
    const auto colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(uri[i]);
        const bool later = std::isdigit(c) || c == '+' || c == '-' || c == '.';
        // A digit, "+", "-" or "." counts only after the first letter, so "1a:x" gives "".
        const bool valid = std::isalpha(c) || (i > 0 && later);
        if (!valid) return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

}  // namespace

NavigationDecision decideNavigation(std::string_view uri) {
    if (isAppPage(uri)) return NavigationDecision::allow;
    const std::string scheme = schemeOf(uri);
    if (scheme == "http" || scheme == "https" || scheme == "mailto") {
        return NavigationDecision::openExternally;
    }
    return NavigationDecision::ignore;
}

NavigationDecision MainFrameNavigations::decide(std::string_view uri) {
    const NavigationDecision decision = decideNavigation(uri);
    if (decision != NavigationDecision::allow) return decision;
    // External and ignored addresses have returned above, so they never use up the one load.
    if (pageAllowed_) return NavigationDecision::ignore;
    pageAllowed_ = true;
    return NavigationDecision::allow;
}

}  // namespace quillion::bridge
