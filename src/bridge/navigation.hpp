#pragma once
// What the main frame may load: our own page only. Links elsewhere go to the system.
#include <string_view>

namespace quillion::bridge {

enum class NavigationDecision {
    allow,            // our own page
    openExternally,   // http, https, mailto: handed to the system's default handler
    ignore,           // anything else: nothing happens
};

NavigationDecision decideNavigation(std::string_view uri);

}  // namespace quillion::bridge
