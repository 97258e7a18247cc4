/*
 * Checks how a document becomes JSON, how invalid UTF-8 is replaced on the way, and how
 * modification times are written with their zone offset. The JSON tests compare whole dumps, so
 * key order counts. The time tests change the process-wide TZ variable and restore it through a
 * guard object.
 */
#include "core/document.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "scratch.hpp"

namespace quillion {
namespace {

TEST(DocumentJson, SixKeysInOrderWithSizeAsANumber) {
    const Document document{"/home/ann/a.md", "a.md", "# A\n", "2026-02-01T08:03:07Z", 4, "1-2-4-5-6"};
    EXPECT_EQ(toJson(document).dump(),
              R"({"path":"/home/ann/a.md","name":"a.md","content":"# A\n",)"
              R"("modifiedAt":"2026-02-01T08:03:07Z","size":4,"version":"1-2-4-5-6"})");
}

TEST(DocumentJson, EveryKeyPresentForANewDocument) {
    // The version is left out of the initializer and still has to appear, as an empty string.
    EXPECT_EQ(toJson(Document{"", "Untitled.md", "", "", 0}).dump(),
              R"({"path":"","name":"Untitled.md","content":"","modifiedAt":"","size":0,"version":""})");
}

TEST(DocumentJson, AMovedRecordGivesTheSameJson) {
    Document document{"/x/\xff.md", "\xff.md", "# A\n\xfe", "2026-02-01T08:03:07Z", 5};
    // The copying call has to come first, because the call below may empty the document's strings.
    const auto copied = toJson(document);
    EXPECT_EQ(toJson(std::move(document)), copied);
    EXPECT_EQ(copied["content"], "# A\n\uFFFD");
}

TEST(DocumentJson, InvalidBytesInEveryTextAreReplacedButSizeCountsTheDisk) {
    const Document document{"/x/\xff.md", "\xff.md", "a\xfe", "", 3};
    const auto json = toJson(document);
    EXPECT_EQ(json["path"], "/x/\uFFFD.md");
    EXPECT_EQ(json["name"], "\uFFFD.md");
    EXPECT_EQ(json["content"], "a\uFFFD");
    // The content holds 2 bytes and the size says 3, so the number must come from the field and
    // not from the text's length.
    EXPECT_EQ(json["size"], 3);
}

TEST(ReplaceInvalidUtf8, OneReplacementPerByteAStrictDecoderRefuses) {
    const std::string r = "\uFFFD";
    struct Case {
        std::string name;
        std::string bytes;
        std::string expected;
    };
    // Some literals are split, as in "\x80" "defgh", because a hex escape takes in every hex digit
    // that follows it: "\x80def" would be read as one escape.
    const Case cases[] = {
        {"ASCII and valid sequences pass", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"byte-order mark stays", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"lone continuation byte", "a\x80z", "a" + r + "z"},
        {"Latin-1 text", "caf\xE9!", "caf" + r + "!"},
        {"overlong two-byte form", "\xC0\xAF", r + r},
        {"overlong C1 lead", "\xC1\xBF", r + r},
        {"overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"overlong four-byte form", "\xF0\x80\x80\xAF", r + r + r + r},
        {"surrogate half", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"lead bytes above F4", "\xF5\x80\xFF", r + r + r},
        {"truncated three-byte sequence then ASCII", "\xE2\x82" "A", r + r + "A"},
        {"truncated at the end", "ok\xF0\x9F\x98", "ok" + r + r + r},
        {"largest code point is valid", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"NUL is valid", std::string("a\0b", 3), std::string("a\0b", 3)},
        // ASCII is checked eight bytes at a time: faults just past, inside and across words.
        {"invalid byte after two words", "0123456789abcdef\xff", "0123456789abcdef" + r},
        {"invalid byte inside the second word", "01234567ab\x80" "defgh", "01234567ab" + r + "defgh"},
        {"sequence across a word boundary", "0123456\xE2\x82\xAC" "abcdefgh",
         "0123456\xE2\x82\xAC" "abcdefgh"},
        {"truncated after a word", "abcdefghij\xE2\x82", "abcdefghij" + r + r},
        {"runs between invalid bytes", "abcdefghi\xffjklmnopqr\xfe\xfdstuvwxyz01",
         "abcdefghi" + r + "jklmnopqr" + r + r + "stuvwxyz01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replaceInvalidUtf8(c.bytes), c.expected) << c.name;
        // Text is valid exactly when replacing changes nothing, so each case also checks that the
        // two functions agree.
        EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.expected) << c.name;
    }
}

// Sets TZ for one test and puts the old value back; set() says whether this system lets
// a process choose its zone so.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The old value is copied before the zone is set, since changing the environment may
        // invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ")) old_ = old;
        set_ = testing::setTimeZone(zone);
    }
    // A null pointer stands for a TZ that did not exist, which is not the same as an empty one.
    ~TimeZone() { testing::setTimeZone(old_ ? old_->c_str() : nullptr); }
    bool set() const { return set_; }

private:
    std::optional<std::string> old_;
    bool set_ = false;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test.
#define SKIP_UNLESS_SET(zone) \
    if (!(zone).set()) GTEST_SKIP() << "Windows takes the zone from its settings, not from TZ"

// 2026-02-01 08:03:07 UTC; the caller has already dropped the fraction (.999).
constexpr std::time_t instant = 1769932987;

TEST(FormatModifiedAt, OneHourEastOfUtc) {
    // In TZ strings the sign counts westward, so "CET-1" is one hour ahead of UTC and 08:03:07
    // becomes 09:03:07.
    const TimeZone zone("CET-1");
    SKIP_UNLESS_SET(zone);
    EXPECT_EQ(formatModifiedAt(instant), "2026-02-01T09:03:07+01:00");
}

TEST(FormatModifiedAt, UtcEndsInZ) {
    const TimeZone zone("UTC0");
    SKIP_UNLESS_SET(zone);
    EXPECT_EQ(formatModifiedAt(instant), "2026-02-01T08:03:07Z");
}

TEST(FormatModifiedAt, WestOfUtcWithHalfHourAcrossMidnight) {
    const TimeZone zone("NST+9:30");
    SKIP_UNLESS_SET(zone);
    // 08:03 less 9:30 is 22:33 on the day before, which here also changes the month.
    EXPECT_EQ(formatModifiedAt(instant), "2026-01-31T22:33:07-09:30");
}

TEST(FormatModifiedAt, OffsetFollowsDaylightSavingAtThatInstant) {
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    SKIP_UNLESS_SET(zone);
    EXPECT_EQ(formatModifiedAt(instant), "2026-02-01T09:03:07+01:00");
    // 180 days after 1 February is 31 July, inside the summer period from the last Sunday in March
    // to the last Sunday in October, so the offset is two hours.
    EXPECT_EQ(formatModifiedAt(instant + 180 * 24 * 3600), "2026-07-31T10:03:07+02:00");
}

}  // namespace
}  // namespace quillion
