/*
 * Runs decideNavigation over a table of addresses and compares each decision with the expected
 * one, the failing address being printed.
 */
#include "bridge/navigation.hpp"

#include <gtest/gtest.h>

namespace quillion::bridge {
namespace {

TEST(DecideNavigation, OurPageStaysLinksGoToTheSystemTheRestIsIgnored) {
    using enum NavigationDecision;
    struct Case {
        std::string_view uri;
        NavigationDecision decision;
    };
    // The near misses pin the edges: the scheme is matched whole and in either case, so "httpx" is
    // ignored though it begins with "http"; a leading space is not trimmed; and our own scheme
    // counts only with the host "app".
    const Case cases[] = {
        {"quillion://app/index.html", allow},
        {"quillion://app/", allow},
        {"http://example.com/", openExternally},
        {"https://example.com/a?b#c", openExternally},
        {"HTTPS://EXAMPLE.COM/", openExternally},
        {"mailto:ann@example.com", openExternally},
        {"MailTo:ann@example.com", openExternally},
        {"file:///etc/passwd", ignore},
        {"javascript:alert(1)", ignore},
        {"data:text/html,<p>x</p>", ignore},
        {"about:blank", ignore},
        {"quillion://other/index.html", ignore},
        {"ftp://example.com/", ignore},
        {"tel:+123", ignore},
        {"httpx://example.com/", ignore},
        {" https://example.com/", ignore},
        {"/relative/path", ignore},
        {"", ignore},
    };
    for (const Case& c : cases) EXPECT_EQ(decideNavigation(c.uri), c.decision) << c.uri;
}

}  // namespace
}  // namespace quillion::bridge
