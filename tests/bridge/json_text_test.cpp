/*
 * Compares a hand-written JSON writer with nlohmann's dump, byte for byte. appendJsonString writes
 * one text with its quotes, appendJsonText writes a whole value after what the string already
 * holds, and jsonText returns a value as a new string. The helper libraryText supplies the
 * expected output.
 */
#include "bridge/json_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillion::bridge {
namespace {

using Json = nlohmann::ordered_json;

std::string libraryText(const Json& value) {
    // Compact output, non-ASCII left as it is, and invalid UTF-8 replaced; with the default
    // handler dump would throw on such bytes.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string stringText(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

TEST(JsonString, EscapesWhatJsonRequiresAndNothingElse) {
    struct Case {
        std::string name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "# Title", R"("# Title")"},
        {"empty", "", R"("")"},
        {"quote and backslash", R"(say "a\b")", R"("say \"a\\b\"")"},
        {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"other controls in lower-case hex", std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"DEL and slash stay", "\x7f/", "\"\x7f/\""},
        {"non-ASCII stays", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        // JSON.parse takes them as they are, and so does JavaScript source since ES2019.
        {"line and paragraph separators stay", "\xE2\x80\xA8\xE2\x80\xA9", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
        {"escapes at both ends", "\n x \n", R"("\n x \n")"},
    };
    for (const Case& c : cases) {
        // The first check fixes the exact text and the second ties it to the library, so a case
        // with a wrong expectation fails too.
        EXPECT_EQ(stringText(c.text), c.expected) << c.name;
        EXPECT_EQ(stringText(c.text), libraryText(c.text)) << c.name;
    }
}

TEST(JsonString, EveryByteBelowDelMatchesTheLibrary) {
    // The letters on both sides show that the plain text before and after an escape survives. Byte
    // 0 needs the counted constructor, as a C string would end there.
    for (int byte = 0; byte < 0x80; ++byte) {
        const std::string text = "a" + std::string(1, static_cast<char>(byte)) + "b";
        EXPECT_EQ(stringText(text), libraryText(text)) << byte;
    }
}

TEST(JsonString, InvalidBytesAreReplacedAsTheLibraryReplacesThem) {
    // "\xE2\x82" and "A" are separate literals because A is a hex digit and would join the escape.
    // Sequences cut short, overlong ones, surrogates and code points past U+10FFFF must give as
    // many replacements as the library does.
    for (const std::string text : {"\xff", "a\xfe z", "\xE2\x82" "A", "ok\xF0\x9F\x98", "\xC0\xAF\n",
                                   "\xED\xA0\x80\"", "\xF4\x90\x80\x80"}) {
        EXPECT_EQ(stringText(text), libraryText(text));
    }
}

TEST(JsonText, WritesEveryKindOfValueAsTheLibraryDoes) {
    Json record;
    record["path"] = "/home/ann/a \"b\".md";
    record["name"] = "a.md";
    record["content"] = "# A\n\n\tcode\n\xE2\x80\xA8";
    record["modifiedAt"] = "2026-02-01T08:03:07Z";
    record["size"] = 42;
    // ordered_json keeps insertion order, so "z" must be written before "a". The list mixes
    // signed, fractional and very large numbers, and 18446744073709551615 is the largest unsigned
    // 64-bit value.
    const Json values[] = {
        record,
        nullptr,
        true,
        Json::array(),
        Json::object(),
        Json::array({1, -2, 2.5, 1e300, nullptr, false, "x", Json::array({Json::object()})}),
        Json{{"z", 1}, {"a", Json{{"nested", "\x01"}}}},
        Json(18446744073709551615u),
        Json(std::string("bad \xff byte")),
    };
    for (const Json& value : values) EXPECT_EQ(jsonText(value), libraryText(value));
}

TEST(JsonText, AppendsAfterWhatIsThere) {
    std::string text = "f(";
    appendJsonText(text, Json::array({"a\n", 1}));
    EXPECT_EQ(text, R"(f(["a\n",1])");
}

}  // namespace
}  // namespace quillion::bridge
