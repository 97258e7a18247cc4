// The bridge script under node, with a real Dispatcher answering its calls through the gate.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "../core/app_test_support.hpp"
#include "../core/scratch.hpp"
#include "bridge/gate.hpp"
#include "bridge/scripts.hpp"

namespace quillion::bridge {
namespace {

using nlohmann::json;

// node running the harness, with a line-by-line conversation over its stdin and stdout.
class NodePage {
public:
    // Pipes run both ways, then a fork. If either pipe fails, the early return leaves both streams
    // null, which is what started() reports.
    NodePage(const std::string& scriptFile, const std::string& folder) {
        int toNode[2];
        int fromNode[2];
        if (::pipe(toNode) != 0 || ::pipe(fromNode) != 0) return;
        pid_ = ::fork();
        // The child puts the pipe ends in place of its stdin and stdout and then becomes node. It
        // must close its own copy of toNode[1], or its stdin could never reach end of file.
        // _exit(127) is reached when exec fails, and it skips the exit handlers and buffered
        // output copied from the test process.
        if (pid_ == 0) {
            ::dup2(toNode[0], 0);
            ::dup2(fromNode[1], 1);
            ::close(toNode[1]);
            ::close(fromNode[0]);
            ::execl(QUILLION_NODE, "node", QUILLION_BRIDGE_HARNESS, scriptFile.c_str(), folder.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toNode[0]);
        ::close(fromNode[1]);
        // The parent has just closed its copies of the child's ends. Were fromNode[1] still open
        // here, readLine() would never see end of file after node exits.
        in_ = ::fdopen(toNode[1], "w");
        out_ = ::fdopen(fromNode[0], "r");
    }
    ~NodePage() {
        // The order matters: closing in_ gives node the end of its input, so a node still waiting
        // for a line can finish. Calling waitpid first could wait forever on such a node.
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool started() const { return in_ != nullptr && out_ != nullptr; }
    // The next line node printed, or nothing once it has ended.
    std::optional<std::string> readLine() {
        // The character is held in an int so that EOF stays distinct from the byte 0xFF. Text
        // after the last newline is not returned, because end of file gives nothing whatever has
        // been gathered.
        std::string line;
        for (int c; (c = std::fgetc(out_)) != EOF;) {
            if (c == '\n') return line;
            line += static_cast<char>(c);
        }
        return std::nullopt;
    }
    void writeLine(const std::string& line) {
        // Without the flush the line could stay in this process's buffer while node waits for it
        // and the test waits for node.
        std::fputs((line + "\n").c_str(), in_);
        std::fflush(in_);
    }

private:
    pid_t pid_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

// The payload of a document:opened event. Just the path and name vary, and the name is what the
// page's list of seen events shows.
json record(const std::string& name) {
    return {{"path", "/d/" + name}, {"name", name}, {"content", ""}, {"modifiedAt", ""}, {"size", 0}};
}

class BridgeScriptTest : public ::testing::Test {
protected:
    // Holds the whole conversation before the test body runs, so the tests merely inspect calls
    // and result. The ASSERTs are fatal, and googletest then skips the body.
    void SetUp() override {
        std::filesystem::create_directory(folder / "archive.md");
        testing::writeFile(folder / "bridge.js",
                           bridgeScript(secret, "(message) => testPost(message)", "quillion://local/t0ken/"));
        NodePage page(folder / "bridge.js", folder.path());
        ASSERT_TRUE(page.started());
        // The page leads and each line it prints is handled before the next is read. CALL goes
        // through the gate and the dispatcher and gets an ANSWER; WANT gets EVAL lines and then
        // RESUME; RESULT brings the findings as JSON. The loop ends when node closes its output.
        while (const auto line = page.readLine()) {
            if (line->starts_with("CALL ")) {
                calls.push_back(line->substr(5));
                const auto call = acceptCall(line->substr(5), appStartUrl, secret);
                ASSERT_TRUE(call) << "the gate dropped " << *line;
                page.writeLine("ANSWER " + encodeAnswer(dispatcher.call(call->method, call->args)));
            } else if (*line == "WANT before anyone listens") {
                // Sent while there is no subscriber, so lost.md must not turn up in the seen list
                // later.
                page.writeLine("EVAL " + eventScript(secret, "document:opened", record("lost.md")));
                page.writeLine("RESUME");
            } else if (*line == "WANT three events") {
                // Two event names are interleaved here so that the seen list can show order across
                // names, not just within one.
                page.writeLine("EVAL " + eventScript(secret, "document:opened", record("one.md")));
                page.writeLine("EVAL " + eventScript(secret, "document:error", "open /d/x.md: gone"));
                page.writeLine("EVAL " + eventScript(secret, "document:opened", record("two.md")));
                page.writeLine("RESUME");
            } else if (*line == "WANT after unsubscribing") {
                // One subscriber to document:opened has left by now: three.md must reach the other
                // one alone, while the error event still arrives.
                page.writeLine("EVAL " + eventScript(secret, "document:opened", record("three.md")));
                page.writeLine("EVAL " + eventScript(secret, "document:error", "later"));
                page.writeLine("RESUME");
            } else if (line->starts_with("RESULT ")) {
                result = json::parse(line->substr(7));
            } else {
                ADD_FAILURE() << "unexpected line from the page: " << *line;
            }
        }
        ASSERT_FALSE(result.is_null()) << "the page gave no result";
        ASSERT_FALSE(result.contains("timedOut")) << "a call or event never settled";
    }

    testing::ScratchFolder folder;
    std::unique_ptr<App> app = testing::makeApp();
    // Declared after app because its initializer dereferences app; members are built in the order
    // of declaration.
    Dispatcher dispatcher{*app};
    std::string secret = makeLaunchSecret();
    std::vector<std::string> calls;
    json result;
};

TEST_F(BridgeScriptTest, InstallsEveryBoundMethodAndHidesItsInternals) {
    EXPECT_EQ(result["methods"], json(boundMethodNames()));
    EXPECT_EQ(result["hiddenOnWindow"], json::array());
    EXPECT_EQ(result["frozen"], true);
    EXPECT_EQ(result["mediaBase"], "quillion://local/t0ken/");
    EXPECT_EQ(result["subscribeType"], "function");
    EXPECT_EQ(result["subscribeWithoutHandler"], "TypeError");
}

TEST_F(BridgeScriptTest, CallsCarryTheSecretMethodAndArguments) {
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(json::parse(calls[0]),
              json({{"secret", secret}, {"method", "NewDocument"}, {"args", json::array()}}));
}

TEST_F(BridgeScriptTest, ResolvesWithARecordOrNull) {
    // NewDocument gives the same record on each call, with an empty modifiedAt, so a fresh one can
    // serve as the expected value. The trip through text turns it into the plain json that result
    // holds.
    EXPECT_EQ(result["newDocument"]["resolved"], json::parse(toJson(app->NewDocument()).dump()));
    EXPECT_TRUE(result["newDocument"]["resolved"]["size"].is_number());
    // The contains check must come first: operator[] adds a null for an absent key, so the null
    // check alone would also pass for a call that never resolved.
    EXPECT_TRUE(result["startup"].contains("resolved"));
    EXPECT_TRUE(result["startup"]["resolved"].is_null());
    EXPECT_EQ(result["together"][0]["resolved"]["content"], "# Together");
    EXPECT_EQ(result["together"][1]["resolved"]["name"], "Untitled.md");
}

TEST_F(BridgeScriptTest, RejectsWithThePlainErrorText) {
    // The page must reject with a bare string and not an Error object. JSON cannot hold undefined,
    // so an undefined message shows as an absent key.
    const auto expectRejection = [&](const char* key, const std::string& text) {
        EXPECT_EQ(result[key]["rejected"], text) << key;
        EXPECT_EQ(result[key]["type"], "string") << key;
        EXPECT_FALSE(result[key].contains("message")) << key << ": message must be undefined";
    };
    expectRejection("folder", "folders cannot be opened as Markdown documents");
    expectRejection("oneArgument",
                    "error parsing arguments: received 1 arguments to method "
                    "'app.App.SaveMarkdown', expected 2 or 3");
    expectRejection("nullPath", "no file path was provided");
    expectRejection("undefinedPath", "no file path was provided");
}

TEST_F(BridgeScriptTest, HalfASurrogatePairArrivesAsAReplacementCharacter) {
    EXPECT_EQ(result["loneSurrogate"]["resolved"]["content"], "a\uFFFDb");
    EXPECT_EQ(testing::readFile(folder / "lone.md"), "a\uFFFDb");
}

TEST_F(BridgeScriptTest, EventsArriveInOrderToEverySubscriberUntilItUnsubscribes) {
    // For one.md both subscribers are called, first before second, then the error handler, then
    // both again for two.md. After the unsubscribing, three.md has a "second" entry and no
    // "first".
    EXPECT_EQ(result["seen"], json({"first one.md", "second one.md", "error open /d/x.md: gone",
                                    "first two.md", "second two.md", "second three.md",
                                    "error later"}));
    // A handler that throws is reported, and the list above shows that it did not keep the event
    // from the others.
    EXPECT_EQ(result["reported"], json({"a faulty handler"}));
}

}  // namespace
}  // namespace quillion::bridge
