// The Windows file store's own promises, beside the portable save and open tests.
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdlib>

#include "app_test_support.hpp"
#include "data_home.hpp"
#include "killed_save_win.hpp"
#include "core/file_store/file_store.hpp"
#include "core/system/local_time.hpp"
#include "core/system/wide_text_win.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::namesIn;
using testing::normal;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// A security identifier as text, "S-1-5-21-…".
std::string sidText(PSID sid) {
    wchar_t* text = nullptr;
    // On success the system allocates the text, so it is copied into a string before LocalFree
    // releases it. On failure there is nothing to free.
    if (!::ConvertSidToStringSidW(sid, &text)) return {};
    const std::string result = toUtf8(text);
    ::LocalFree(text);
    return result;
}

std::string thisUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    // Receives the TOKEN_USER structure and, behind it, the identifier its Sid points to. The text
    // must therefore be made while this buffer is still alive.
    char user[256];
    DWORD size = sizeof user;
    const bool known = ::GetTokenInformation(token, TokenUser, user, size, &size);
    ::CloseHandle(token);
    return known ? sidText(reinterpret_cast<TOKEN_USER*>(user)->User.Sid) : std::string();
}

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(toWide(path).c_str()); }

class WindowsStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<App> app = testing::makeApp();
    ScratchFolder folder;
};

TEST_F(WindowsStoreTest, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    const std::string path = folder / "locked.md";
    writeFile(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    const auto saved = app->SaveMarkdown(normal(path), "new");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "save " + path + ": " + systemMessage(ERROR_ACCESS_DENIED));
    EXPECT_EQ(readFile(path), "old");
    // The exact list also shows that the refused save left no temporary file beside the original.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"locked.md"});
    ::SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsStoreTest, AReplacedFileKeepsItsAttributes) {
    const std::string path = folder / "hidden.md";
    writeFile(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(app->SaveMarkdown(normal(path), "new"));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"hidden.md"});
}

// Moving a new file over first.md would give that name new content and leave second.md with the
// old. Only writing into the existing file reaches both.
TEST_F(WindowsStoreTest, AFileWithTwoNamesIsWrittenInPlaceSoBothNamesSeeIt) {
    const std::string path = folder / "first.md";
    const std::string other = folder / "second.md";
    writeFile(path, "old");
    if (!::CreateHardLinkW(toWide(other).c_str(), toWide(path).c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links here: " << systemMessage(::GetLastError());
    }
    ASSERT_TRUE(app->SaveMarkdown(normal(path), "new"));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(readFile(other), "new");
}

TEST_F(WindowsStoreTest, NamesOutsideTheCodePageRoundTrip) {
    // Characters of two, three and four UTF-8 bytes; the last takes two UTF-16 units, so each
    // conversion to and from wide text has to handle surrogate pairs.
    const std::string path = folder / "Notizen \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x9D.md";
    const auto saved = app->SaveMarkdown(normal(path), "# \xC3\xBC");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(saved->name, "Notizen \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x9D.md");
    const auto opened = app->OpenMarkdownPath(normal(path));
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(opened->content, "# \xC3\xBC");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{saved->name});
}

TEST_F(WindowsStoreTest, ADeviceIsNotARegularFile) {
    // This path opens without an error but leads to a character device, so the refusal has to come
    // from looking at what was opened.
    const auto read = readWholeFile("\\\\.\\NUL", 1024, "too large");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "open \\\\.\\NUL: not a regular file");
}

TEST_F(WindowsStoreTest, ATemporaryNameIsNoLongerThanTheFinalName) {
    // A folder whose path leaves room for a 7-character name and no more.
    std::string deep = folder.path();
    // Adds levels until the folder's path has 250 characters, with MAX_PATH being 260. A level has
    // at most 40 letters and the last is shortened to fit: from 230, min(40, 249 - 230) = 19, and
    // 230 + 1 + 19 = 250.
    while (deep.size() + 1 + 8 < MAX_PATH - 1) {
        deep += "\\" + std::string(std::min<std::size_t>(40, MAX_PATH - 2 - deep.size() - 1 - 8), 'd');
        ASSERT_TRUE(::CreateDirectoryW(toWide(deep).c_str(), nullptr)) << deep;
    }
    // With the folder at 250 this gives 258 - 250 - 1 - 3 = 4 letters, so the name "nnnn.md" has 7
    // characters and the whole path 258.
    const std::string path = deep + "\\" + std::string(MAX_PATH - 2 - deep.size() - 1 - 3, 'n') + ".md";
    ASSERT_EQ(path.size(), MAX_PATH - 2);
    writeFile(path, "old");
    const auto saved = app->SaveMarkdown(normal(path), "new");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(readFile(path), "new");
}

TEST_F(WindowsStoreTest, TheCopyOfAFilesOldContentIsForTheSaverAlone) {
    // Beside the file it would otherwise take the folder's access, wider than the file's own.
    const ScratchFolder dataHome;
    const testing::DataHome home(dataHome.path());
    const std::string path = folder / "notes.md";
    writeFile(path, "old text\n");
    // The second name makes the save write in place, the case in which the old content is first
    // kept in a copy.
    if (!::CreateHardLinkW(toWide(folder / "other.md").c_str(), toWide(path).c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links here: " << systemMessage(::GetLastError());
    }
    // The save is cut off right after the old content was kept, so the copy is still in the folder
    // to be examined.
    ASSERT_TRUE(testing::saveKilledAt(SaveStep::oldContentKept, path, "new text\n"));
    std::string copy;
    for (const auto& name : namesIn(folder.path())) {
        // Apart from the two names of the file itself, whatever the folder holds is the copy.
        if (name != "notes.md" && name != "other.md") copy = folder / name;
    }
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(readFile(copy), "old text\n");

    // Whom its access list lets in, besides the system itself, which may read anything.
    PACL access = nullptr;
    // The access list points into this descriptor's memory, so the descriptor is freed only after
    // the loop has read every rule.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetNamedSecurityInfoW(toWide(copy).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, &access, nullptr, &descriptor),
              ERROR_SUCCESS);
    // On Windows a null list means no restriction at all, unlike an empty one, which lets nobody
    // in.
    ASSERT_NE(access, nullptr) << "no access list lets everyone in";
    std::vector<std::string> allowed;
    for (DWORD i = 0; i < access->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* rule = nullptr;
        ASSERT_TRUE(::GetAce(access, i, reinterpret_cast<void**>(&rule)));
        // The identifier is stored inside the rule itself, beginning at SidStart, so its address
        // serves as the SID. Rules of other types are passed over, as they do not grant access in
        // this form.
        if (rule->Header.AceType == ACCESS_ALLOWED_ACE_TYPE) allowed.push_back(sidText(&rule->SidStart));
    }
    ::LocalFree(descriptor);
    // The well-known identifier of the local system account.
    std::erase(allowed, "S-1-5-18");
    // Exactly one entry: a rule inherited from the folder would show up here as a further one.
    EXPECT_EQ(allowed, std::vector<std::string>{thisUser()});
}

// The run sets the zone when wine starts (TZ of the test's environment); Windows has no
// other way for one process to choose it.
TEST(WindowsLocalTime, OffsetOfTheSystemZoneIncludingHalfHours) {
    const char* expected = std::getenv("QUILLION_EXPECTED_UTC_OFFSET");
    if (expected == nullptr) GTEST_SKIP() << "run by the test that sets the zone";
    const LocalTime winter = toLocalTime(1769932987);  // 2026-02-01 08:03:07 UTC
    EXPECT_EQ(winter.offsetSeconds, std::atol(expected));
    // Adding a day before the remainder keeps a zone west of UTC from going negative. At -32400
    // the sum is 28987 - 32400 + 86400 = 82987, or 23:03:07 on the day before; at +19800 it is
    // 48787, or 13:33:07.
    EXPECT_EQ(winter.hour * 3600 + winter.minute * 60 + winter.second,
              ((8 * 3600 + 3 * 60 + 7) + winter.offsetSeconds + 86400) % 86400);
}

}  // namespace
}  // namespace quillion
