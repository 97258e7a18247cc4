/*
 * Checks how a request for a local media file turns into a response, first in its parts and then
 * as a whole. mediaFilePath gets the file name from a token and an encoded path, mediaTypeOf
 * judges the type from the name and the first bytes, and byteRangeOf reads a range header.
 * serveMedia gives a status, headers and, when there is something to send, an open file with an
 * offset and a length. The body is not in the response itself, so bodyOf reads it from that file.
 * The serveMedia tests share the token, the sample contents and requestFor.
 */
#include "bridge/media_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../core/scratch.hpp"
#include "bridge/byte_range.hpp"
#include "bridge/media_type.hpp"

namespace quillion::bridge {
namespace {

// The "wrong token" case below differs from this in its last digit only, so a comparison of just
// the beginning would be caught.
constexpr std::string_view token = "0123456789abcdef0123456789abcdef";

// The flavour is part of each case, so the rules for Windows paths are tested on other platforms
// as well.
struct PathCase {
    std::string_view name;
    std::string requestPath;
    PathFlavour flavour;
    std::optional<std::string> expected;
};

TEST(MediaFilePath, TokenThenAnAbsolutePathOfThePlatform) {
    const std::string t(token);
    // The rules must hold for the decoded path. %2E%2E is refused like a plain "..", and %2F or,
    // on Windows, %5C is refused because it would turn into a separator inside one element. A
    // colon is accepted only after the drive letter, since "a.png:secret" names a second stream of
    // a file.
    const std::vector<PathCase> cases = {
        {"plain", "/" + t + "/home/ann/notes/img/map.png", PathFlavour::posix, "/home/ann/notes/img/map.png"},
        {"spaces and non-ASCII, encoded", "/" + t + "/home/ann/my%20pics/%C3%A9t%C3%A9.jpg", PathFlavour::posix,
         "/home/ann/my pics/\xC3\xA9t\xC3\xA9.jpg"},
        {"query and fragment are no part of the file", "/" + t + "/home/a.webm?v=3#t=10", PathFlavour::posix,
         "/home/a.webm"},
        {"wrong token", "/0123456789abcdef0123456789abcdee/home/a.png", PathFlavour::posix, std::nullopt},
        {"no token", "/home/ann/a.png", PathFlavour::posix, std::nullopt},
        {"token alone", "/" + t, PathFlavour::posix, std::nullopt},
        {"dot-dot", "/" + t + "/home/ann/../../etc/passwd", PathFlavour::posix, std::nullopt},
        {"encoded dot-dot", "/" + t + "/home/%2E%2E/etc/a.png", PathFlavour::posix, std::nullopt},
        {"encoded slash", "/" + t + "/home%2Fa.png", PathFlavour::posix, std::nullopt},
        {"empty element", "/" + t + "//etc/a.png", PathFlavour::posix, std::nullopt},
        {"NUL", "/" + t + "/home/a.png%00.md", PathFlavour::posix, std::nullopt},
        {"windows drive", "/" + t + "/C:/Users/Ann/My%20Pictures/a.png", PathFlavour::windows,
         "C:\\Users\\Ann\\My Pictures\\a.png"},
        {"windows encoded colon of the drive", "/" + t + "/d%3A/a.png", PathFlavour::windows, "d:\\a.png"},
        {"windows without a drive", "/" + t + "/Users/a.png", PathFlavour::windows, std::nullopt},
        {"windows drive alone", "/" + t + "/C:", PathFlavour::windows, std::nullopt},
        {"windows stream of a file", "/" + t + "/C:/a.png:secret", PathFlavour::windows, std::nullopt},
        {"windows backslash", "/" + t + "/C:/a%5C..%5Cb.png", PathFlavour::windows, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mediaFilePath(c.requestPath, token, c.flavour), c.expected) << c.name;
    }
    // Without this rule an unset token would match a request whose token is just as empty.
    EXPECT_EQ(mediaFilePath("/x/home/a.png", "", PathFlavour::posix), std::nullopt) << "an empty token opens nothing";
}

std::vector<unsigned char> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(MediaType, TheFirstBytesDecideByEachFormatsStructureAndTheNameMustBeOfMedia) {
    struct Case {
        std::string_view name;
        std::string_view head;
        std::optional<std::string> expected;
        std::uint64_t fileSize = 0;  // 0: as long as head
    };
    using namespace std::string_view_literals;
    // A BMP file of 70 bytes: its header, a 40-byte info header, pixels from byte 54.
    constexpr auto bmp = "BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\1\0\0\0\1\0\x18\0"sv;
    // The literal is split before "ftyp" and "free" because f is a hexadecimal digit and would be
    // read as part of the escape. The first box is 0x18 = 24 bytes long: length, "ftyp", brand,
    // version and two more brands, at 4 bytes each. Another box follows it.
    constexpr auto mp4 = "\0\0\0\x18" "ftypisom\0\0\2\0isommp41\0\0\0\x08" "free"sv;
    constexpr auto webmHead = "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81\x08"
                              "\x42\x82\x84webm\x42\x87\x81\x04"sv;
    // Serves both a.ogg and a.ogv: the same bytes are audio or video depending on the name.
    constexpr auto oggHead = "OggS\0\x02\0\0\0\0\0\0\0\0\x12\x34\x56\x78\0\0\0\0\x11\x22\x33\x44\x01\x1E\x01"sv;
    // Bytes win over the extension, so a JPEG named .png is image/jpeg, but a name outside the
    // media kinds gives no type whatever the bytes are. The refusals break one rule at a time. The
    // mp4 cut to 24 bytes has no box after the first, the MP3 frame with F0 has the forbidden bit
    // rate 1111 where 90 has 1001, and the last icon counts zero pictures.
    const std::vector<Case> cases = {
        {"a.png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, "image/png"},
        {"A.PNG", "\x89PNG\r\n\x1A\n"sv, "image/png"},
        {"photo.jpg", "\xFF\xD8\xFF\xE0\0\x10JFIF"sv, "image/jpeg"},
        {"quantised.jpg", "\xFF\xD8\xFF\xDB\0\x43"sv, "image/jpeg"},
        {"named wrongly.png", "\xFF\xD8\xFF\xE1\0\x10"sv, "image/jpeg"},
        {"a.gif", "GIF89a\x01\0"sv, "image/gif"},
        {"old.gif", "GIF87a\x01\0"sv, "image/gif"},
        {"a.webp", "RIFF\x24\0\0\0WEBPVP8 "sv, "image/webp", 44},
        {"a.wav", "RIFF\x24\0\0\0WAVEfmt "sv, "audio/wav", 44},
        {"a.avif", "\0\0\0\x1C" "ftypavif\0\0\0\0avifmif1miaf\0\0\0\x08meta"sv, "image/avif"},
        {"a.mp4", mp4, "video/mp4"},
        {"a.mov", "\0\0\0\x14" "ftypqt  \0\0\2\0qt  \0\0\0\x08wide"sv, "video/quicktime"},
        {"a.m4a", "\0\0\0\x18" "ftypM4A \0\0\2\0M4A isom\0\0\0\x08" "free"sv, "audio/mp4"},
        {"clip.webm", webmHead, "video/webm"},
        {"clip.mkv", "\x1A\x45\xDF\xA3\xA3\x42\x86\x81\x01\x42\x82\x88matroska"sv, "video/x-matroska"},
        {"a.ogg", oggHead, "audio/ogg"},
        {"a.ogv", oggHead, "video/ogg"},
        {"a.mp3", "ID3\x04\0\0\0\0\x10\x7F"sv, "audio/mpeg"},
        {"frames.mp3", "\xFF\xFB\x90\x64"sv, "audio/mpeg"},
        {"a.flac", "fLaC\0\0\0\x22"sv, "audio/flac"},
        {"a.ico", "\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\x68\x04\0\0\x16\0\0\0"sv, "image/x-icon"},
        {"a.bmp", bmp, "image/bmp", 70},
        {"logo.svg", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg>\n<svg xmlns=\"x\">"sv,
         "image/svg+xml"},
        {"a.svg", "<svg>"sv, "image/svg+xml"},
        {"html named svg", "<html><svg>"sv, std::nullopt},
        {"a.svg", "<svgfoo>"sv, std::nullopt},
        {"svg bytes named png.png", "<svg>"sv, std::nullopt},
        {"notes.md", "\x89PNG\r\n\x1A\n"sv, std::nullopt},
        {"page.html", "\x89PNG\r\n\x1A\n"sv, std::nullopt},
        {"script.js", "\xFF\xD8\xFF\xE0"sv, std::nullopt},
        {"no extension", "\x89PNG\r\n\x1A\n"sv, std::nullopt},
        {".png", "\x89PNG\r\n\x1A\n"sv, std::nullopt},
        {"text.png", "# Notes\n"sv, std::nullopt},
        {"passwd.png", "root:x:0:0:root:/root:/bin/bash\n"sv, std::nullopt},
        {"empty.png", ""sv, std::nullopt},
        {"short.png", "\x89PN"sv, std::nullopt},
        // Text that opens with a format's first letters is still text.
        {"two bytes.bmp", "BM"sv, std::nullopt},
        {"text starting BM.png", "BMW parts list, 2024 edition\n- brake pads\n"sv, std::nullopt},
        {"a BMP header of another length.bmp", bmp, std::nullopt, 7000},
        {"ftyp text.mp4", "abcdftypisom is how the file would start\n"sv, std::nullopt},
        {"ftyp box and nothing after it.mp4", mp4.substr(0, 24), std::nullopt},
        {"ftyp box with text brands.mp4", "\0\0\0\x18" "ftypisom\0\0\2\0is,m\x01p41\0\0\0\x08" "free"sv, std::nullopt},
        {"ftyp box far too long.mp4", "\x7F\0\0\x18" "ftypisom\0\0\2\0isommp41\0\0\0\x08" "free"sv, std::nullopt},
        {"jpeg start without a marker.jpg", "\xFF\xD8\xFF\x20text"sv, std::nullopt},
        {"RIFF text.wav", "RIFF and WAVE are words\n"sv, std::nullopt},
        {"EBML id then text.webm", "\x1A\x45\xDF\xA3 and then plain text that is no header at all"sv, std::nullopt},
        {"OggS text.ogg", "OggS is how it starts, then words and more words\n"sv, std::nullopt},
        {"ID3 text.mp3", "ID3 tags are described in this note\n"sv, std::nullopt},
        {"fLaC text.flac", "fLaC files are lossless\n"sv, std::nullopt},
        {"not a frame.mp3", "\xFF\xE0"sv, std::nullopt},
        {"frame with a bad bit rate.mp3", "\xFF\xFB\xF0\x64"sv, std::nullopt},
        {"icon header with no pictures.ico", "\0\0\1\0\0\0\x10\x10\0\0\1\0\x20\0\x68\x04\0\0\x16\0\0\0"sv, std::nullopt},
    };
    for (const auto& c : cases) {
        // The size matters apart from the head because some formats state their own length: the
        // RIFF cases say 0x24 = 36, and with the 8 bytes before it that makes the 44 passed in.
        EXPECT_EQ(mediaTypeOf(c.name, bytes(c.head), c.fileSize ? c.fileSize : c.head.size()), c.expected) << c.name;
    }
}

// Separates a range that cannot be met from one that is not understood. A start at or past the
// end, a suffix of 0 and a range of an empty file are unsatisfiable. Another unit, several ranges,
// a reversed pair or a number too large to hold are ignored, and the whole file is meant.
TEST(ByteRange, OneRangeOfBytesWithinTheFile) {
    using Kind = ByteRange::Kind;
    struct Case {
        std::string_view header;
        std::uint64_t size;
        Kind kind;
        std::uint64_t first;
        std::uint64_t length;
    };
    // An end past the file is cut back: 90-500 of 100 bytes leaves 100 - 90 = 10. A suffix counts
    // from the end, so -30 starts at 70, and -300 is cut to all 100 bytes but remains a part.
    const std::vector<Case> cases = {
        {"", 100, Kind::whole, 0, 100},
        {"bytes=0-", 100, Kind::part, 0, 100},
        {"bytes=10-19", 100, Kind::part, 10, 10},
        {"bytes=90-", 100, Kind::part, 90, 10},
        {"bytes=90-500", 100, Kind::part, 90, 10},
        {"bytes=-30", 100, Kind::part, 70, 30},
        {"bytes=-300", 100, Kind::part, 0, 100},
        {" bytes=5-5 ", 100, Kind::part, 5, 1},
        {"bytes=99-99", 100, Kind::part, 99, 1},
        {"bytes=100-", 100, Kind::unsatisfiable, 0, 0},
        {"bytes=-0", 100, Kind::unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::unsatisfiable, 0, 0},
        {"bytes=20-10", 100, Kind::whole, 0, 100},
        {"bytes=0-1,5-6", 100, Kind::whole, 0, 100},
        {"items=0-1", 100, Kind::whole, 0, 100},
        {"bytes=x-1", 100, Kind::whole, 0, 100},
        {"bytes=-", 100, Kind::whole, 0, 100},
        {"bytes=1-2-3", 100, Kind::whole, 0, 100},
        {"bytes=99999999999999999999999-", 100, Kind::whole, 0, 100},
    };
    for (const auto& c : cases) {
        const ByteRange range = byteRangeOf(c.header, c.size);
        EXPECT_EQ(range.kind, c.kind) << c.header;
        // For an unsatisfiable range the zeros in the table are only filler, so first and length
        // are not compared.
        if (range.kind != Kind::unsatisfiable) {
            EXPECT_EQ(range.first, c.first) << c.header;
            EXPECT_EQ(range.length, c.length) << c.header;
        }
    }
}

// Names are compared exactly, including case. A missing header gives a text no real value is
// expected to equal, so a test can also ask for its absence.
std::string header(const MediaResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return "(absent)";
}

// Reads from the offset for the stated length, as a sender would, and cuts the result to the bytes
// actually read. A file shorter than promised therefore shows up as a difference, and a failed
// read as a message in its place.
std::string bodyOf(const MediaResponse& response) {
    if (!response.file) return "(no body)";
    std::string body(response.length, '\0');
    const auto read = response.file->readAt(
        response.offset, std::span<unsigned char>(reinterpret_cast<unsigned char*>(body.data()), body.size()));
    return read ? body.substr(0, *read) : "(read failed: " + read.error().message + ")";
}

// The request path that names a local file, as the page writes it.
std::string requestFor(std::string path) {
    // A Windows path comes with backslashes and no leading slash, so C:\a b.png ends up as
    // /C:/a%20b.png after the token. Only blanks are encoded, so file names in these tests must
    // not contain %, ? or #.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string encoded;
    for (const char c : path) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    return "/" + std::string(token) + (encoded.starts_with('/') ? "" : "/") + encoded;
}

// The explicit 16 is needed because the signature is followed by a NUL; without it the text would
// stop after 8 bytes. With the filler the file has 116 bytes.
const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + std::string(100, 'p');
// 16 + 4992 makes 5008 bytes, the total that the range headers below are checked against.
const std::string webm = std::string("\x1A\x45\xDF\xA3\x8F\x42\x86\x81\x01\x42\x82\x84webm", 16) + std::string(4992, 'w');

TEST(ServeMedia, APictureWholeAndAVideoInParts) {
    testing::ScratchFolder folder;
    testing::writeFile(folder / "map image.png", png);
    testing::writeFile(folder / "run.webm", webm);

    // An empty range header asks for the whole file, hence 200 and not 206.
    const MediaResponse picture = serveMedia(requestFor(folder / "map image.png"), "", token);
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(header(picture, "Content-Type"), "image/png");
    EXPECT_EQ(header(picture, "Content-Length"), std::to_string(png.size()));
    EXPECT_EQ(header(picture, "Cache-Control"), "no-store");
    EXPECT_EQ(header(picture, "X-Content-Type-Options"), "nosniff");
    EXPECT_NE(header(picture, "Content-Security-Policy").find("sandbox"), std::string::npos);
    EXPECT_EQ(bodyOf(picture), png);

    const MediaResponse part = serveMedia(requestFor(folder / "run.webm"), "bytes=4000-", token);
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(header(part, "Content-Type"), "video/webm");
    EXPECT_EQ(header(part, "Accept-Ranges"), "bytes");
    // The end in Content-Range is the last byte itself, not the one after it: 4000 to 5007 is 5008
    // - 4000 = 1008 bytes.
    EXPECT_EQ(header(part, "Content-Range"), "bytes 4000-5007/5008");
    EXPECT_EQ(header(part, "Content-Length"), "1008");
    EXPECT_EQ(bodyOf(part), webm.substr(4000));

    const MediaResponse start = serveMedia(requestFor(folder / "run.webm"), "bytes=0-7", token);
    EXPECT_EQ(start.status, 206);
    EXPECT_EQ(bodyOf(start), webm.substr(0, 8));

    // 6000 lies past the 5008 bytes, so no file is attached and the header gives only the total,
    // from which a player can ask again.
    const MediaResponse past = serveMedia(requestFor(folder / "run.webm"), "bytes=6000-", token);
    EXPECT_EQ(past.status, 416);
    EXPECT_EQ(header(past, "Content-Range"), "bytes */5008");
    EXPECT_FALSE(past.file);
}

TEST(ServeMedia, RefusesAnythingButAPictureSoundOrVideoAndShowsNothingOfIt) {
    testing::ScratchFolder folder;
    testing::writeFile(folder / "notes.md", "# Private notes\n");
    testing::writeFile(folder / "page.html", "<script>alert(1)</script>");
    testing::writeFile(folder / "png inside.md", png);
    testing::writeFile(folder / "text.png", "# Private notes\n");
    testing::writeFile(folder / "a.png", png);
    std::filesystem::create_directory(toFilesystemPath(folder / "folder.png"));

    struct Case {
        std::string name;
        std::string requestPath;
        int status;
    };
    // 403 stands for a file that is there but is not media by both its name and its bytes, 404 for
    // a path that leads to no regular file or carries another token. The last case cuts off the
    // slash and the right token and puts a different one in front.
    std::vector<Case> cases = {
        {"a Markdown file", requestFor(folder / "notes.md"), 403},
        {"an HTML file", requestFor(folder / "page.html"), 403},
        {"PNG bytes in a .md", requestFor(folder / "png inside.md"), 403},
        {"text named .png", requestFor(folder / "text.png"), 403},
        {"a folder named .png", requestFor(folder / "folder.png"), 404},
        {"a missing file", requestFor(folder / "missing.png"), 404},
        {"another token", "/ffffffffffffffffffffffffffffffff" + requestFor(folder / "a.png").substr(token.size() + 1), 404},
    };
#ifndef _WIN32
    std::filesystem::create_symlink("/etc/passwd", folder / "passwd.png");
    std::filesystem::create_symlink(folder / "a.png", folder / "link to a picture.png");
    // Opening a FIFO for reading normally waits until something writes to it. Nothing does here,
    // so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder / "pipe.webm").c_str(), 0600), 0);
    cases.push_back({"a link to /etc/passwd named .png", requestFor(folder / "passwd.png"), 403});
    cases.push_back({"a FIFO named .webm, without blocking", requestFor(folder / "pipe.webm"), 404});
    cases.push_back({"a device named by a link .png", requestFor(folder / "null.png"), 404});
    // The link may be made after its case is listed, because requestFor only builds a text; it has
    // to exist before the loop below. The device never ends, so it must be refused by its kind and
    // not read as a file.
    std::filesystem::create_symlink("/dev/zero", folder / "null.png");
#endif
    // Every refusal must look alike apart from its status: no file to read from and no
    // Content-Type that would tell what was found.
    for (const auto& c : cases) {
        const MediaResponse response = serveMedia(c.requestPath, "", token);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_FALSE(response.file) << c.name;
        EXPECT_EQ(header(response, "Content-Type"), "(absent)") << c.name;
    }
#ifndef _WIN32
    // Links are not refused as such. The file they lead to is judged, which is why the link to
    // /etc/passwd above fails on its bytes while this one is shown.
    const MediaResponse linked = serveMedia(requestFor(folder / "link to a picture.png"), "", token);
    EXPECT_EQ(linked.status, 200) << "a link to a picture shows the picture";
    EXPECT_EQ(bodyOf(linked), png);
#endif
}

// The second content is 4 bytes longer than the first, so a length or a body kept from the earlier
// request would give a wrong result.
TEST(ServeMedia, AFileChangedOnDiskIsServedAsItIsNow) {
    testing::ScratchFolder folder;
    testing::writeFile(folder / "a.png", png);
    EXPECT_EQ(bodyOf(serveMedia(requestFor(folder / "a.png"), "", token)), png);
    const std::string changed = png + "more";
    testing::writeFile(folder / "a.png", changed);
    EXPECT_EQ(bodyOf(serveMedia(requestFor(folder / "a.png"), "", token)), changed);
}

}  // namespace
}  // namespace quillion::bridge
