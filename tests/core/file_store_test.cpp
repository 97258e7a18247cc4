// The file store's own promises, below the document service.
#include "core/file_store/file_store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <future>

#include "core/document.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::ScratchFolder;

TEST(ReadWholeFile, RefusesAFifoThatTookTheFilesPlaceWithoutWaitingForAWriter) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs in folders are POSIX; file_store_win_test refuses a device";
#else
    // The service examines a path before reading it; this is what is read a moment later.
    const ScratchFolder folder;
    const std::string path = folder / "swapped.md";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Reads on a second thread, because opening a FIFO for reading normally waits for a writer and
    // would hang the whole test.
    auto reading = std::async(std::launch::async, [&] { return readWholeFile(path, 100, "big"); });
    if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // Opening the write end releases a blocked reader. Without it the test could not even
        // fail, as the future's destructor waits for the thread. With O_NONBLOCK the open fails
        // instead of waiting when no reader is there.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        FAIL() << "reading the FIFO blocked";
    }
    const auto refused = reading.get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "open " + path + ": not a regular file");
#endif
}

TEST(TemporaryName, FitsWhereverTheFinalNameFits) {
    const std::string tag = "0123456789ab";
    std::string cjk;
    for (int i = 0; i < 84; ++i) cjk += "\xE6\x96\x87";  // 文, three bytes
    std::string accented;
    for (int i = 0; i < 126; ++i) accented += "\xC3\xA9";  // é, two bytes
    struct Case {
        std::string why;
        std::string finalName;
        std::size_t longestName;
        std::string expected;
    };
    // The additions take 18 bytes: two dots, the 12-byte tag and ".tmp". So 237 + 18 = 255 just
    // fits, while 238 would need 256 and is cut to 220, giving 238 again. The two-byte case has
    // 255 - 18 = 237 bytes to spend, an odd number, so it keeps 236, or 118 whole characters.
    // "a.md" is shorter than the additions and keeps nothing of its name.
    const Case cases[] = {
        {"a name with room is kept whole", "notes.md", 255, ".notes.md." + tag + ".tmp"},
        {"a name that fits exactly with the additions", std::string(237, 'a'), 255,
         "." + std::string(237, 'a') + "." + tag + ".tmp"},
        {"one byte more is cut to the final name's length", std::string(238, 'a'), 255,
         "." + std::string(220, 'a') + "." + tag + ".tmp"},
        {"the longest name", std::string(255, 'a'), 255,
         "." + std::string(237, 'a') + "." + tag + ".tmp"},
        {"characters of three bytes are not cut", cjk + ".md", 255,
         "." + cjk.substr(0, 237) + "." + tag + ".tmp"},
        {"characters of two bytes are not cut", accented + ".md", 255,
         "." + accented.substr(0, 236) + "." + tag + ".tmp"},
        {"an unknown limit allows no more than the final name", std::string(40, 'a'), 0,
         "." + std::string(22, 'a') + "." + tag + ".tmp"},
        {"a final name shorter than the additions", "a.md", 0, ".." + tag + ".tmp"},
    };
    for (const Case& c : cases) {
        const std::string name = temporaryName(c.finalName, tag, c.longestName);
        EXPECT_EQ(name, c.expected) << c.why;
        // A cut inside a character would leave a name that is not valid UTF-8.
        EXPECT_TRUE(isValidUtf8(name)) << c.why;
    }
}

}  // namespace
}  // namespace quillion
