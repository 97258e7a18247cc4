/*
 * Holds readJson to the results of nlohmann's own parser, so that one can replace the other. The
 * first test runs both over the same texts and compares the verdict, the value and the dumped
 * text; the others check number kinds and a large text. Text that is not JSON gives a discarded
 * value.
 */
#include "bridge/json_reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillion::bridge {
namespace {

using nlohmann::json;

// The gate's verdict must not change with the reader: every text reads as nlohmann reads it.
TEST(ReadJson, AgreesWithNlohmannOnWhatIsJsonAndWhatItHolds) {
    // The numbers sit on the edges of the 64-bit kinds, and one step further they no longer fit.
    // The text with the NUL byte needs its length of 7 spelled out, or the string would end at the
    // NUL.
    const std::string texts[] = {
        R"({"secret":"s","method":"SaveMarkdown","args":["/a.md","# A\n\"q\" \\ \t\u0001 é €"]})",
        R"({"a":"\ud83d\ude00","b":"\u00e9\u20ac","c":"\/"})",
        R"({"a":"x","a":"y"})",
        R"([0,-0,1,-1,9223372036854775807,9223372036854775808,18446744073709551615,-9223372036854775808])",
        R"([1.5,-2.25e3,1E-2,0.1,1e400])",
        R"([123456789012345678901234567890,-123456789012345678901234567890])",
        R"([true,false,null,[],{},[[]],{"":{}}])",
        " \t\r\n{\"a\" : [ 1 , 2 ] }\n ",
        R"("top")",
        "42",
        std::string(2000, '[') + std::string(2000, ']'),
        // Not JSON.
        "",
        " ",
        "{",
        R"({"a":1,})",
        R"([1,])",
        R"({"a":1} x)",
        R"({"a":1}{})",
        R"({'a':1})",
        R"({a:1})",
        R"([01])",
        R"([1.])",
        R"([+1])",
        R"([-])",
        R"([.5])",
        R"([NaN])",
        R"([Infinity])",
        R"(["\ud800"])",
        R"(["\udc00"])",
        R"(["\ud800\u0041"])",
        R"(["\x"])",
        R"(["\u12G4"])",
        "[\"a\tb\"]",
        std::string("[\"a\0b\"]", 7),
        "[\"\xff\"]",
        "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xE2\x82\"]",
        "\xEF\xBB\xBF{}",
        R"(// c
{})",
        "[tru]",
        "[nul]",
    };
    for (const std::string& text : texts) {
        // The last argument turns exceptions off, so bad text gives a discarded value that can be
        // compared.
        const json expected = json::parse(text, nullptr, false);
        const json read = readJson(text);
        ASSERT_EQ(read.is_discarded(), expected.is_discarded()) << text.substr(0, 80);
        if (expected.is_discarded()) continue;
        EXPECT_EQ(read, expected) << text.substr(0, 80);
        // Equality alone is too weak: nlohmann holds 1 and 1.0 equal, but they dump as 1 and 1.0.
        EXPECT_EQ(read.dump(), expected.dump()) << text.substr(0, 80);
    }
}

TEST(ReadJson, KeepsNumberKindsAsNlohmannDoes) {
    const json read = readJson("[1,-1,1.0,18446744073709551615]");
    EXPECT_TRUE(read[0].is_number_unsigned());
    // is_number_integer is also true for unsigned numbers, so the second half is needed to show a
    // signed one.
    EXPECT_TRUE(read[1].is_number_integer() && !read[1].is_number_unsigned());
    EXPECT_TRUE(read[2].is_number_float());
    EXPECT_TRUE(read[3].is_number_unsigned());
}

TEST(ReadJson, ALargeTextArrivesWhole) {
    std::string content;
    // About 3.3 million bytes, with quotes and newlines that dump escapes and a two-byte letter
    // that it leaves alone, so escaped and plain stretches alternate throughout.
    for (int i = 0; i < 200000; ++i) content += "line \"" + std::to_string(i) + "\" é\n";
    const json read = readJson(json::array({"/a.md", content}).dump());
    ASSERT_TRUE(read.is_array());
    EXPECT_EQ(read[1], content);
}

}  // namespace
}  // namespace quillion::bridge
