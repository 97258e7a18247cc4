/*
 * Pins down, address by address, what becomes of a navigation. The first table asks
 * decideNavigation, which judges one address by itself, so its rows are independent. The second
 * drives a single MainFrameNavigations, whose answer depends on what it allowed before, so its
 * rows only make sense in their order.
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
    // The near misses guard the matching: httpx begins with the letters of http, and a leading
    // blank keeps an address from counting as https. A bare prefix test or a trim would break
    // these rows.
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

TEST(MainFrameNavigations, OurPageLoadsOnceAndNothingOfOursAfterIt) {
    using enum NavigationDecision;
    struct Step {
        std::string_view uri;
        NavigationDecision decision;
    };
    // In order, over one frame's life.
    const Step steps[] = {
        {"https://example.com/", openExternally},  // before the page: links still go out
        {"quillion://app/index.html", allow},
        {"quillion://app/index.html", ignore},  // a reload would throw the edits away
        {"quillion://app/other.md", ignore},     // a relative link in a document
        {"quillion://app/", ignore},
        {"quillion://app/index.html?x=1", ignore},
        {"quillion://app/index.html#intro", ignore},
        {"quillion://app/other.md#intro", ignore},
        {"https://example.com/", openExternally},
        {"file:///etc/passwd", ignore},
    };
    // One object must serve all the steps: index.html gets allow the first time and ignore the
    // second, so a new object for each step would fail.
    MainFrameNavigations frame;
    for (const Step& step : steps) EXPECT_EQ(frame.decide(step.uri), step.decision) << step.uri;
}

}  // namespace
}  // namespace quillion::bridge
