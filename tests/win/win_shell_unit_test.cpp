// The Win32 shell's pure parts, under wine without a display.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/gate.hpp"
#include "bridge/navigation.hpp"
#include "core/paths.hpp"
#include "../core/scratch.hpp"
#include "platform/win/win_dialogs.hpp"
#include "platform/win/win_media_stream.hpp"
#include "platform/win/win_page_address.hpp"
#include "platform/win/win_runtime.hpp"
#include "platform/win/win_single_instance.hpp"

namespace quillion::win {
namespace {

// The cases sit around 94.0.992.31. Its last part must compare as a number: 100 is above 31,
// though as text it would sort below. A bare "94" counts as older, and a further part after an
// equal start as newer.
TEST(RuntimeVersion, ComparedPartByPartAsNumbers) {
    struct Case {
        const char* installed;
        int sign;
    };
    const Case cases[] = {
        {"94.0.992.31", 0},  {"94.0.992.30", -1}, {"94.0.992.100", 1}, {"120.0.2210.91", 1},
        {"94.0.1000.0", 1},  {"93.9.9999.99", -1}, {"94", -1},          {"94.0.992.31.1", 1},
    };
    for (const Case& c : cases) {
        const int result = compareVersions(c.installed, minimumRuntimeVersion);
        // Reduces the result to -1, 0 or 1, so compareVersions is held to its sign and not to a
        // particular value.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.installed;
    }
}

// The extension comes without its dot. A pattern of "*.*" names no extension and gives an empty
// string, as does an empty list of filters.
TEST(SaveDialog, DefaultExtensionIsTheFirstPatternOfTheFirstFilter) {
    EXPECT_EQ(defaultExtensionOf(markdownFilters()), L"md");
    EXPECT_EQ(defaultExtensionOf({{"All Files (*.*)", "*.*"}}), L"");
    EXPECT_EQ(defaultExtensionOf({}), L"");
}

TEST(HandOver, ReadsOnlyOurOwnWellFormedMessages) {
    const std::string good = R"({"args":["a b.md","-x"],"workingDirectory":"C:\\w"})";
    // dwData carries the tag that marks a message as ours. The size leaves out the terminating
    // zero, so the reader must go by cbData to find the end of the text.
    COPYDATASTRUCT data{0x514C484F, static_cast<DWORD>(good.size()), const_cast<char*>(good.data())};
    const auto handOver = readHandOver(data);
    ASSERT_TRUE(handOver);
    EXPECT_EQ(handOver->args, (std::vector<std::string>{"a b.md", "-x"}));
    EXPECT_EQ(handOver->workingDirectory, "C:\\w");

    COPYDATASTRUCT otherSender = data;
    otherSender.dwData = 1;
    EXPECT_FALSE(readHandOver(otherSender));
    // In turn: text that is not JSON, args that is no array, an array holding a number, and a
    // missing workingDirectory. Each must come back as no value, not as an exception or a
    // half-filled result.
    for (const std::string& bad : {std::string("not json"), std::string(R"({"args":"a.md","workingDirectory":""})"),
                                  std::string(R"({"args":[1],"workingDirectory":""})"),
                                  std::string(R"({"args":[]})")}) {
        COPYDATASTRUCT message{0x514C484F, static_cast<DWORD>(bad.size()), const_cast<char*>(bad.data())};
        EXPECT_FALSE(readHandOver(message)) << bad;
    }
}

TEST(PageAddress, OnlyThePagesOwnOriginCountsAsTheApp) {
    struct Case {
        const char* address;
        bool appPage;
        const char* path;
    };
    // Host names must match to their end, so a longer name that merely starts with ours is
    // refused. The address without a slash after the host is not an app page, yet its path reads
    // as "/". Query and fragment are cut from the path.
    const Case cases[] = {
        {"https://app.quillion.invalid/index.html", true, "/index.html"},
        {"https://app.quillion.invalid/assets/x.js?v=1#top", true, "/assets/x.js"},
        {"https://app.quillion.invalid/", true, "/"},
        {"https://app.quillion.invalid", false, "/"},
        {"https://app.quillion.invalid.evil.example/", false, ""},
        {"https://app.quillion.invalidx/", false, ""},
        {"https://evil.example/app.quillion.invalid/", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bridge::isAppPage(asBridgeAddress(c.address)), c.appPage) << c.address;
        EXPECT_EQ(pagePathOf(c.address), c.path) << c.address;
    }
    EXPECT_EQ(bridge::decideNavigation(asBridgeAddress("https://example.org/")),
              bridge::NavigationDecision::openExternally);
}

TEST(PageAddress, MediaHasAnOriginOfItsOwn) {
    struct Case {
        const char* address;
        const char* mediaPath;
    };
    // The path keeps its percent escapes, while query and fragment are dropped. An address on any
    // other host, the app's own included, gives an empty path.
    const Case cases[] = {
        {"https://local.quillion.invalid/t0ken/C:/pics/a%20b.png?reload=2#x", "/t0ken/C:/pics/a%20b.png"},
        {"https://app.quillion.invalid/t0ken/C:/pics/a.png", ""},
        {"https://local.quillion.invalid.evil.example/t0ken/C:/a.png", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mediaPathOf(c.address), c.mediaPath) << c.address;
    // A page shown from the media origin is not ours: the bridge does not answer it.
    EXPECT_FALSE(bridge::isAppPage(asBridgeAddress(cases[0].address)));
}

TEST(MediaStream, ReadsItsPartOfTheFileInPiecesAndSeeksWithinIt) {
    testing::ScratchFolder folder;
    std::string bytes;
    // Values repeat only after 256 bytes, so within the part read below every byte differs and a
    // read from a wrong offset shows.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);
    testing::writeFile(folder / "clip.webm", bytes);
    auto file = MediaFile::open(folder / "clip.webm");
    ASSERT_TRUE(file) << file.error().message;
    // The part starts at byte 10 and is 100 bytes long: bytes 10 to 109 of the 300 in the file.
    IStream* stream = newMediaStream(*file, 10, 100);

    char buffer[64] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 64, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), bytes.substr(10, 64));
    // 64 of the 100 bytes are gone, so 36 remain, from byte 74 of the file. The stream must stop
    // there though the file goes on.
    EXPECT_EQ(stream->Read(buffer, 64, &read), S_FALSE) << "fewer bytes than asked, at the part's end";
    EXPECT_EQ(std::string(buffer, read), bytes.substr(74, 36));
    EXPECT_EQ(stream->Read(buffer, 64, &read), S_FALSE);
    EXPECT_EQ(read, 0u);

    LARGE_INTEGER move{};
    // Positions count from the start of the part: 20 before its end is 80, which is byte 90 of the
    // file.
    move.QuadPart = -20;
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 80u);
    EXPECT_EQ(stream->Read(buffer, 64, &read), S_FALSE);
    EXPECT_EQ(std::string(buffer, read), bytes.substr(90, 20));

    STATSTG facts{};
    EXPECT_EQ(stream->Stat(&facts, STATFLAG_NONAME), S_OK);
    // The size told is that of the part, not the file's 300 bytes.
    EXPECT_EQ(facts.cbSize.QuadPart, 100u);
    EXPECT_EQ(stream->Write(buffer, 1, nullptr), STG_E_ACCESSDENIED);
    // A count of 0 shows that the caller held the last reference.
    EXPECT_EQ(stream->Release(), 0u);
}

}  // namespace
}  // namespace quillion::win
