/*
 * Checks the three parts that decide whether a message from a page may become a call.
 * makeLaunchSecret makes the secret, isAppPage judges the address of the page, and acceptCall
 * yields a method and its arguments when the page, the secret and the shape of the message are all
 * right. Anything else gives an empty result rather than an error.
 */
#include "bridge/gate.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quillion::bridge {
namespace {

TEST(LaunchSecret, FreshHexEachTime) {
    std::set<std::string> seen;
    // Twenty secrets of 32 hex digits must all differ; the set drops duplicates, so its size shows
    // that.
    for (int i = 0; i < 20; ++i) {
        const std::string secret = makeLaunchSecret();
        EXPECT_EQ(secret.size(), 32u);
        EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << secret;
        seen.insert(secret);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(IsAppPage, OnlyOurOwnOrigin) {
    struct Case {
        std::string_view uri;
        bool ours;
    };
    // The slash after the host is required: without it a longer host such as app.evil.example
    // would pass a prefix test. Scheme and host match in either letter case.
    const Case cases[] = {
        {"quillion://app/", true},
        {"quillion://app/index.html", true},
        {"quillion://app/assets/x.js?v=1#top", true},
        {"QUILLION://APP/index.html", true},
        {"quillion://app", false},
        {"quillion://app.evil.example/", false},
        {"quillion://apps/", false},
        {"quillion://evil/app/", false},
        {"https://app/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAppPage(c.uri), c.ours) << c.uri;
}

constexpr std::string_view secret = "0123456789abcdef0123456789abcdef";
constexpr std::string_view page = "quillion://app/index.html";

TEST(AcceptCall, TakesAWellFormedCallFromOurPageWithTheSecret) {
    const auto call = acceptCall(
        R"({"secret":"0123456789abcdef0123456789abcdef","method":"SaveMarkdown","args":["a.md","x"]})",
        page, secret);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->method, "SaveMarkdown");
    EXPECT_EQ(call->args, nlohmann::json::array({"a.md", "x"}));
}

TEST(AcceptCall, DropsEverythingElse) {
    const std::string good = R"("method":"NewDocument","args":[])";
    struct Case {
        std::string name;
        std::string body;
        std::string_view pageUri;
    };
    // The secret must match in full. The wrong ones differ in the last digit, stop halfway or have
    // one digit too many, so a comparison over the shorter length would let some through.
    const Case cases[] = {
        {"wrong secret", R"({"secret":"0123456789abcdef0123456789abcdee",)" + good + "}", page},
        {"secret too short", R"({"secret":"0123456789abcdef",)" + good + "}", page},
        {"secret as prefix", R"({"secret":"0123456789abcdef0123456789abcdef0",)" + good + "}", page},
        {"no secret", "{" + good + "}", page},
        {"secret not a string", R"({"secret":1,)" + good + "}", page},
        {"another page",
         R"({"secret":"0123456789abcdef0123456789abcdef",)" + good + "}", "https://example.com/"},
        {"a look-alike origin",
         R"({"secret":"0123456789abcdef0123456789abcdef",)" + good + "}", "quillion://app.x/"},
        {"not JSON", "{secret", page},
        {"not an object", R"(["0123456789abcdef0123456789abcdef"])", page},
        {"args not a list",
         R"({"secret":"0123456789abcdef0123456789abcdef","method":"Quit","args":{}})", page},
        {"no method", R"({"secret":"0123456789abcdef0123456789abcdef","args":[]})", page},
        {"method not a string",
         R"({"secret":"0123456789abcdef0123456789abcdef","method":3,"args":[]})", page},
    };
    for (const Case& c : cases) EXPECT_FALSE(acceptCall(c.body, c.pageUri, secret)) << c.name;
    // Two empty secrets are equal and the page is the right one, yet the call is dropped: an unset
    // secret must match nothing.
    EXPECT_FALSE(acceptCall(R"({"secret":"","method":"Quit","args":[]})", page, ""));
}

}  // namespace
}  // namespace quillion::bridge
