// The window's web view layer, run under wine against the stand-in runtime
// (fake_webview2.hpp): the page it loads and how, what it serves on the page's and the
// media's origins, where followed links go, the bridge's messages both ways, the close
// question and the hand-over to the printer.
#include "platform/win/win_webview.hpp"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <fstream>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../core/data_home.hpp"
#include "../core/fake_shell.hpp"
#include "core/embedded_tree.hpp"
#include "core/system/wide_text_win.hpp"
#include "fake_webview2.hpp"
#include "platform/win/win_page_address.hpp"

namespace quillion {
// Declared here by hand, so it must keep the signature and namespace of its definition.
std::span<const EmbeddedFile> embeddedUi();
}

// The import table's entry through which the layer reaches the system's handler.
extern "C" decltype(&::ShellExecuteW) __imp_ShellExecuteW;

namespace quillion::win {
namespace {

namespace fake = testing::fake_webview2;

const std::wstring pageAddress = L"https://app.quillion.invalid/index.html";
// Given to the layer in start() and repeated in each call a test makes as the page; the two must
// match for a call to be answered.
constexpr const char* secret = "0123456789abcdef0123456789abcdef";

// What reached the system's handler for addresses ("verb address" each).
std::vector<std::wstring> handedToSystem;

// Called through the import entry in ShellExecuteW's place, so its signature and calling
// convention must stay the same as that function's. A null verb or address is recorded as empty
// text.
HINSTANCE WINAPI recordHandOver(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    handedToSystem.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
    return reinterpret_cast<HINSTANCE>(42);  // above 32: done
}

// Puts recordHandOver in the place of the system's handler for the test's length.
class SystemHandlerStandIn {
public:
    // The swap comes first and keeps the entry it replaced, which the destructor puts back. That
    // also happens when a failed ASSERT leaves the test early.
    SystemHandlerStandIn() : original_(swap(&recordHandOver)) { handedToSystem.clear(); }
    ~SystemHandlerStandIn() { swap(original_); }

private:
    // The import table may be read-only, so its page is made writable for the exchange and then
    // given back the protection it had. Returns the previous entry, which lets one function serve
    // for both installing and restoring.
    static decltype(&::ShellExecuteW) swap(decltype(&::ShellExecuteW) to) {
        DWORD protection = 0;
        ::VirtualProtect(&__imp_ShellExecuteW, sizeof to, PAGE_READWRITE, &protection);
        const auto was = std::exchange(__imp_ShellExecuteW, to);
        ::VirtualProtect(&__imp_ShellExecuteW, sizeof to, protection, &protection);
        return was;
    }
    decltype(&::ShellExecuteW) original_;
};

// A folder of this test's own under the system's temporary folder, removed after.
struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        wchar_t temporary[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temporary);
        // The process id keeps test processes running at once apart, and the counter keeps apart
        // the folders of one process: "quillion-webview-4120-1", then "quillion-webview-4120-2".
        folder = std::filesystem::path(temporary) /
                 ("quillion-webview-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(folder);
    }
    ~Scratch() {
        std::error_code ignored;
        // The overload with an error code does not throw for a file that cannot be removed; an
        // exception out of a destructor would end the whole test run.
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path write(const std::string& name, const std::string& content) const {
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the path is returned. Binary mode keeps "\n" one byte, which the tests that
        // check sizes count on.
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    }
    // "C:/users/x/a.png": a path as the page writes it after the media token.
    static std::string slashed(const std::filesystem::path& path) {
        std::string text = toUtf8(path.wstring());
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }
    static inline int made = 0;
};

std::wstring fileAddress(const std::filesystem::path& path) { return L"file:///" + toWide(Scratch::slashed(path)); }

// Throws for an unknown path, so the test fails with the file's name. The reference returned is to
// the embedded table's own entry, not to a copy.
const EmbeddedFile& embedded(std::string_view path) {
    for (const EmbeddedFile& file : embeddedUi()) {
        if (file.path == path) return file;
    }
    throw std::runtime_error("no embedded file " + std::string(path));
}

std::string bytesOf(const EmbeddedFile& file) { return {file.bytes.begin(), file.bytes.end()}; }

LRESULT CALLBACK plainWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
    return ::DefWindowProcW(window, message, w, l);
}

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        WNDCLASSW type{};
        type.lpfnWndProc = plainWindow;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = L"QuillionWebViewTest";
        ::RegisterClassW(&type);
        // 900 by 700 is the size with the frame, so tests compare a view's bounds with
        // GetClientRect and not with these numbers. The window is never shown. A second test in
        // the same process finds the class already registered; only the window itself is checked.
        window = ::CreateWindowExW(0, type.lpszClassName, L"test", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700, nullptr,
                                   nullptr, type.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        // The App's own files in this test's folder: tests may run at once in one prefix.
        dataHome.emplace(toUtf8(home.folder.wstring()));
        // Made after dataHome is in place, since the App's files are to land in this test's
        // folder.
        auto made = App::New(EmbeddedTree(embeddedUi()), {});
        ASSERT_TRUE(made) << made.error().message;
        app = std::move(*made);
        app->Startup(&shell);
    }

    void TearDown() override {
        // The view goes first because it was given the App and the window. The reset then drops
        // what is still queued, before the App, its data folder setting and the window go in turn.
        page.reset();
        fake::reset();
        app.reset();
        dataHome.reset();
        ::DestroyWindow(window);
    }

    // The layer with the stand-in runtime in place of the loader's, asked for its view.
    void start() {
        // Leaves the outcome in created and asserts only that there was one, so a test of a
        // failing runtime can use this too.
        WebViewHooks hooks;
        hooks.firstLoadDone = [this] { ++firstLoads; };
        // Runs the task at once on the calling thread, so no work is left on another thread when
        // settle() returns.
        hooks.spawn = [](std::function<void()> task) { task(); };
        // Queued, not run in place, so the task runs after the caller has returned, as it would
        // from a real message loop. True says the task was taken.
        hooks.postToWindow = [](std::function<void()> task) {
            fake::postToLoop(std::move(task));
            return true;
        };
        hooks.createEnvironment = [](PCWSTR folder, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
            return fake::createEnvironment(folder, done);
        };
        // Replaces a PageView the test may already have made.
        page.emplace(*app, window, secret, std::move(hooks));
        ASSERT_TRUE(page->create([this](Result<void> result) { created = std::move(result); }));
        // The runtime answers only from the queue, so created stays empty until this runs.
        fake::settle();
        ASSERT_TRUE(created.has_value());
    }

    // The same, its page loaded.
    void open() {
        start();
        // A failed ASSERT in start() returns from start() alone, not from here. Without this
        // second check the next line would read an empty optional.
        ASSERT_TRUE(created.has_value());
        ASSERT_TRUE(*created) << created->error().message;
    }

    // The page's call through the bridge; the answer the page got, or nothing.
    std::optional<nlohmann::json> call(const std::wstring& source, const nlohmann::json& message) {
        // The number of messages before the call tells a new answer from earlier ones, as the
        // record only grows.
        const std::size_t before = fake::view(0).messagesToPage.size();
        // The message travels as JSON text inside JSON, so it is dumped twice:
        // {"id":1,"message":"{\"args\":[],...}"}. The id rises with each call, and the reply must
        // carry it back.
        const nlohmann::json envelope{{"id", ++lastId}, {"message", message.dump()}};
        fake::postFromPage(0, source, toWide(envelope.dump()));
        fake::settle();
        const auto& answers = fake::view(0).messagesToPage;
        // Silence is a result of its own: a call the layer ignores gives nothing, which differs
        // from an answer with "ok" false.
        if (answers.size() == before) return std::nullopt;
        EXPECT_EQ(answers.size(), before + 1);
        const auto reply = nlohmann::json::parse(toUtf8(answers.back()));
        EXPECT_EQ(reply["id"], lastId);
        // The answer is JSON text within the reply, so it takes a second parse.
        return nlohmann::json::parse(reply["answer"].get<std::string>());
    }

    std::string mediaBase() {
        static const std::regex base(R"(https://local\.quillion\.invalid/[0-9a-f]+/)");
        std::smatch found;
        // Kept in a variable because the match holds iterators into it; found.str() makes the copy
        // that is returned.
        const std::string script = toUtf8(fake::view(0).documentScripts.at(0));
        EXPECT_TRUE(std::regex_search(script, found, base)) << "the bridge script names no media address";
        return found.str();
    }

    HWND window = nullptr;
    // Members are destroyed in reverse order, so the folder outlasts the App and the data home
    // that use it.
    Scratch home;
    std::optional<testing::DataHome> dataHome;
    testing::FakeShell shell;
    std::unique_ptr<App> app;
    std::optional<PageView> page;
    // Two layers: the outer is empty until the layer has answered, the inner says whether the view
    // was made.
    std::optional<Result<void>> created;
    // Counts calls of the hook, so a second load of the page would show as 2.
    int firstLoads = 0;
    long long lastId = 0;
};

TEST_F(PageViewTest, LoadsThePageOverTheWholeWindowWithTheBridgeScriptBeforeThePagesOwn) {
    open();
    ASSERT_EQ(fake::viewCount(), 1u);
    const fake::ViewRecord& view = fake::view(0);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_TRUE(::EqualRect(&view.bounds, &client));
    EXPECT_EQ(view.background, 0xFF12161Cu) << "opaque in the window's colour until the page paints";
    // The whole map is compared, so a setting added to or dropped from the layer fails here.
    // Script is not among them: the layer leaves that setting alone for the page.
    EXPECT_EQ(view.settings, (std::map<std::string, bool>{{"AreBrowserAcceleratorKeysEnabled", false},
                                                          {"AreDefaultContextMenusEnabled", false},
                                                          {"AreDevToolsEnabled", false},
                                                          {"IsStatusBarEnabled", false},
                                                          {"IsSwipeNavigationEnabled", false}}));
    // The folder is named after the running executable, so renaming the test program means
    // changing this line.
    EXPECT_TRUE(fake::userDataFolder().ends_with(L"\\win_webview_tests.exe")) << toUtf8(fake::userDataFolder());

    EXPECT_EQ(view.navigations, std::vector<std::wstring>{pageAddress});
    EXPECT_EQ(view.source, pageAddress);
    EXPECT_EQ(firstLoads, 1);
    ASSERT_EQ(view.documentScripts.size(), 1u);
    EXPECT_NE(view.documentScripts[0].find(toWide(secret)), std::wstring::npos) << "the bridge carries the secret";
    // The bridge script ran first, then each of the page's scripts, each served.
    ASSERT_GE(view.documentLog.size(), 2u);
    EXPECT_EQ(view.documentLog[0], L"document script 0");
    for (std::size_t i = 1; i < view.documentLog.size(); ++i) {
        EXPECT_TRUE(view.documentLog[i].starts_with(L"page script https://app.quillion.invalid/assets/") &&
                    view.documentLog[i].ends_with(L" 200"))
            << toUtf8(view.documentLog[i]);
    }
}

TEST_F(PageViewTest, AFailedRuntimeIsReportedAndNoViewIsMade) {
    // Must come before start(), which makes the one call this failure applies to.
    fake::failNextEnvironment(E_ACCESSDENIED);
    // Not open(), which would fail the test on the very error expected here.
    start();
    ASSERT_FALSE(*created);
    EXPECT_TRUE(created->error().message.starts_with("the web view cannot be created: ")) << created->error().message;
    EXPECT_EQ(fake::viewCount(), 0u);
}

TEST_F(PageViewTest, ServesTheEmbeddedPageOnItsOriginWithItsTypes) {
    open();
    const EmbeddedFile& index = embedded("ui/dist/index.html");
    const EmbeddedFile* script = nullptr;
    for (const EmbeddedFile& file : embeddedUi()) {
        // Ends with the last script in the table; which one it is does not matter.
        if (file.path.ends_with(".js")) script = &file;
    }
    ASSERT_NE(script, nullptr);
    // Drops the 8 characters of "ui/dist/", so "ui/dist/assets/a.js" is asked for as
    // "/assets/a.js".
    const std::wstring scriptAddress = L"https://app.quillion.invalid/" + toWide(std::string(script->path.substr(8)));
    struct Case {
        std::wstring address;
        int status;
        std::string type;
        std::string body;
    };
    // The bare origin serves the index, and a query or fragment does not change which file is
    // found. %2e%2e is an escaped "..", which must find nothing.
    const Case cases[] = {
        {pageAddress, 200, "text/html", bytesOf(index)},
        {L"https://app.quillion.invalid/", 200, "text/html", bytesOf(index)},
        {pageAddress + L"?from=test#top", 200, "text/html", bytesOf(index)},
        {scriptAddress, 200, std::string(script->mimeType), bytesOf(*script)},
        {L"https://app.quillion.invalid/no-such-file.js", 404, "", ""},
        {L"https://app.quillion.invalid/%2e%2e/secret", 404, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.address));
        const auto response = fake::fetch(0, c.address);
        ASSERT_TRUE(response.has_value()) << "the page's origin was not served";
        EXPECT_EQ(response->status, c.status);
        EXPECT_EQ(response->reason, c.status == 200 ? L"OK" : L"Not Found");
        // The headers and body are compared only for files that were served.
        if (c.status != 200) continue;
        // Compares the start only, so a charset may follow the type.
        EXPECT_TRUE(response->headers.at("Content-Type").starts_with(c.type)) << response->headers.at("Content-Type");
        EXPECT_EQ(response->headers.at("X-Content-Type-Options"), "nosniff");
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not two whole files.
        EXPECT_TRUE(response->body == c.body) << response->body.size() << " bytes served";
    }
    EXPECT_TRUE(std::string(script->mimeType).ends_with("javascript")) << script->mimeType;
    // Addresses that only look like the page's are left to the network, which has none.
    for (const wchar_t* other :
         {L"https://app.quillion.invalid.example/index.html", L"https://example.invalid/index.html"}) {
        EXPECT_FALSE(fake::fetch(0, other).has_value()) << toUtf8(other);
    }
}

TEST_F(PageViewTest, OutsideAddressesGoToTheSystemsHandlerAndThePageStays) {
    // In place before the page opens, so no address in this test can start a real browser or mail
    // program.
    SystemHandlerStandIn handler;
    open();
    struct Case {
        const wchar_t* address;
        bool newWindow;
        bool handedOver;
    };
    // Web and mail addresses go to the system; file and script addresses go nowhere. In neither
    // case does the page move or a window open.
    const Case cases[] = {
        {L"https://example.invalid/same-window", false, true},
        {L"http://example.invalid/plain", false, true},
        {L"mailto:ann@example.invalid", false, true},
        {L"https://example.invalid/new-window", true, true},
        {L"file:///C:/windows/win.ini", false, false},
        {L"file:///C:/windows/win.ini", true, false},
        {L"javascript:alert(1)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.address));
        handedToSystem.clear();
        if (c.newWindow) {
            // True is expected even for an address that is dropped: were the request left
            // unhandled, the runtime would open a window of its own.
            EXPECT_TRUE(fake::openWindow(0, c.address)) << "a second window was left to the runtime";
        } else {
            EXPECT_FALSE(fake::followLink(0, c.address)) << "the page was replaced";
        }
        EXPECT_EQ(handedToSystem,
                  c.handedOver ? std::vector<std::wstring>{L"open " + std::wstring(c.address)}
                               : std::vector<std::wstring>{});
    }
    // Runs anything still queued first, so a navigation put off until later would be caught by the
    // checks below.
    fake::settle();
    EXPECT_EQ(fake::view(0).source, pageAddress);
    EXPECT_EQ(fake::view(0).navigations, std::vector<std::wstring>{pageAddress});
    EXPECT_EQ(firstLoads, 1);

    // Once loaded, the page is never replaced, not even by its own address (a reload) or
    // another of the program's (a relative link in a document), and neither is for the system.
    handedToSystem.clear();
    EXPECT_FALSE(fake::followLink(0, pageAddress));
    EXPECT_FALSE(fake::followLink(0, L"https://app.quillion.invalid/other.md"));
    EXPECT_TRUE(handedToSystem.empty());
    EXPECT_EQ(fake::view(0).navigations, std::vector<std::wstring>{pageAddress});
    EXPECT_EQ(firstLoads, 1);
}

TEST_F(PageViewTest, ThePagesCallsReachTheDispatcherAndTheirAnswersComeBack) {
    open();
    Scratch scratch;
    const auto document = scratch.write("start.md", "# Start\n");
    // A folder with a Markdown name, so that its extension cannot be the reason for the refusal.
    std::filesystem::create_directory(scratch.folder / "archive.md");
    auto message = [](const char* method, nlohmann::json args) {
        return nlohmann::json{{"secret", secret}, {"method", method}, {"args", std::move(args)}};
    };
    struct Case {
        const char* method;
        nlohmann::json args;
        nlohmann::json answer;
    };
    // A refused call is answered too, with "ok" false and the reason; the page is not left
    // waiting.
    const Case cases[] = {
        {"GetStartupDocument", nlohmann::json::array(), {{"ok", true}, {"value", nullptr}}},
        {"OpenMarkdownPath", {toUtf8((scratch.folder / "archive.md").wstring())},
         {{"ok", false}, {"error", "folders cannot be opened as Markdown documents"}}},
        {"SaveMarkdown", {"only-one"},
         {{"ok", false},
          {"error", "error parsing arguments: received 1 arguments to method 'app.App.SaveMarkdown', expected 2 or 3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // call() returns an optional, so a missing answer fails this comparison as well.
        EXPECT_EQ(call(pageAddress, message(c.method, c.args)), c.answer);
    }
    // From any address of the page's origin, and with what a document holds.
    const auto opened = call(L"https://app.quillion.invalid/index.html#editor",
                             message("OpenMarkdownPath", {toUtf8(document.wstring())}));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ((*opened)["ok"], true);
    EXPECT_EQ((*opened)["value"]["content"], "# Start\n");
    // Counted in bytes, with the line's end: seven characters and one "\n".
    EXPECT_EQ((*opened)["value"]["size"], 8);
}

TEST_F(PageViewTest, MessagesThatAreNotThisPagesCallsReachNothing) {
    open();
    Scratch scratch;
    const std::string target = toUtf8((scratch.folder / "written.md").wstring());
    // A save leaves a file behind, so a call that got through would show on disk even if it was
    // never answered.
    const nlohmann::json save = {{"method", "SaveMarkdown"}, {"args", {target, "forged"}}};
    nlohmann::json withSecret = save;
    withSecret["secret"] = secret;
    nlohmann::json wrongSecret = save;
    // As long as the real secret, so it can be refused only for its characters.
    wrongSecret["secret"] = std::string(32, '0');
    struct Case {
        const char* name;
        std::wstring source;
        std::wstring text;
        bool asJson;
    };
    auto envelope = [](const nlohmann::json& message) {
        return toWide(nlohmann::json{{"id", 1}, {"message", message.dump()}}.dump());
    };
    // Each case departs from a valid call in one respect. Those from other origins carry the right
    // secret, which shows that the source is checked as well.
    const Case cases[] = {
        {"no secret", pageAddress, envelope(save), false},
        {"another launch's secret", pageAddress, envelope(wrongSecret), false},
        {"from another site", L"https://example.invalid/index.html", envelope(withSecret), false},
        {"from the media origin", L"https://local.quillion.invalid/index.html", envelope(withSecret), false},
        {"from a file", L"file:///C:/index.html", envelope(withSecret), false},
        {"posted as JSON", pageAddress, envelope(withSecret), true},
        {"no number", pageAddress, toWide(nlohmann::json{{"message", withSecret.dump()}}.dump()), false},
        {"not JSON", pageAddress, L"{\"id\": 1, \"message\": ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::postFromPage(0, c.source, c.text, c.asJson);
        fake::settle();
        // Not even an error goes back, so the sender learns nothing from the attempt. The view is
        // shared by all the cases, so an answer to an earlier one would fail here too.
        EXPECT_TRUE(fake::view(0).messagesToPage.empty());
        EXPECT_FALSE(std::filesystem::exists(scratch.folder / "written.md"));
    }
}

TEST_F(PageViewTest, APageThatStopsAnsweringForAWhileIsWaitedFor) {
    open();
    // A crashed page ends the program after a message box; a busy one may recover, so the
    // program goes on (a message box here would hold the test until its time is up).
    fake::pageUnresponsive(0);
    fake::settle();
    EXPECT_FALSE(fake::view(0).closed);
    // The view being open is not enough: a call made after the pause must still be answered.
    const auto answer =
        call(pageAddress, {{"secret", secret}, {"method", "GetStartupDocument"}, {"args", nlohmann::json::array()}});
    EXPECT_EQ(answer, (nlohmann::json{{"ok", true}, {"value", nullptr}}));
}

TEST_F(PageViewTest, ServesTheDocumentsPicturesOnTheMediaOriginWithThisLaunchsToken) {
    open();
    Scratch scratch;
    // The 8-byte PNG signature and 200 bytes of filler, 208 in all; the range below relies on that
    // total.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'p');
    const auto picture = scratch.write("a.png", png);
    // Has the same extension as the picture, so only its content can tell the two apart.
    const auto note = scratch.write("note.png", "not a picture at all");
    const std::string base = mediaBase();
    ASSERT_FALSE(base.empty());

    const auto whole = fake::fetch(0, toWide(base + Scratch::slashed(picture)));
    ASSERT_TRUE(whole.has_value()) << "the media origin was not served";
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->headers.at("Content-Type"), "image/png");
    EXPECT_TRUE(whole->body == png) << whole->body.size() << " bytes";

    // An open range runs to the last byte: from offset 200 of 208 that is bytes 200 to 207, the
    // final 8.
    const auto part = fake::fetch(0, toWide(base + Scratch::slashed(picture)), L"bytes=200-");
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->reason, L"Partial Content");
    EXPECT_EQ(part->headers.at("Content-Range"), "bytes 200-207/208");
    EXPECT_EQ(part->body, png.substr(200));

    struct Refusal {
        const char* name;
        std::string address;
        int status;
        const wchar_t* reason;
    };
    // A wrong token gets the same answer as a missing file, so the reply does not tell whether the
    // file exists. A file that is there but is no picture gets 403.
    const Refusal refusals[] = {
        {"another launch's token", "https://local.quillion.invalid/0000/" + Scratch::slashed(picture), 404, L"Not Found"},
        {"a missing file", base + Scratch::slashed(scratch.folder / "gone.png"), 404, L"Not Found"},
        {"a file that is no picture", base + Scratch::slashed(note), 403, L"Forbidden"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const auto refused = fake::fetch(0, toWide(r.address));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->status, r.status);
        EXPECT_EQ(refused->reason, r.reason);
        EXPECT_TRUE(refused->body.empty());
    }
}

TEST_F(PageViewTest, ACloseAsksThePageAndTakesOnlyItsOwnReportOnce) {
    open();
    std::vector<std::string> reports;
    page->askToFinish([&](std::string report) { reports.push_back(std::move(report)); });
    // The question is put by running a script in the page, which is to answer with a message
    // starting with the marker looked for next.
    ASSERT_EQ(fake::view(0).executedScripts.size(), 1u);
    EXPECT_NE(fake::view(0).executedScripts[0].find(L"quillion:finished:"), std::wstring::npos);

    // Well formed but from another origin, so only its source can rule it out. There is no
    // settle() in this test: a report is handed on within the call that posts it.
    fake::postFromPage(0, L"https://example.invalid/", L"quillion:finished:{\"lost\":[\"forged\"]}");
    EXPECT_TRUE(reports.empty()) << "another site ended the close";
    fake::postFromPage(0, pageAddress, L"quillion:finished:{\"lost\":[]}");
    fake::postFromPage(0, pageAddress, L"quillion:finished:{\"lost\":[\"again\"]}");
    // The report arrives without its marker, and the second one from the same page is dropped, so
    // a close cannot be finished twice.
    EXPECT_EQ(reports, std::vector<std::string>{"{\"lost\":[]}"});
}

TEST_F(PageViewTest, PrintingHandsThePageToAViewOfItsOwnAndClosesIt) {
    open();
    Scratch scratch;
    const auto exported = scratch.write("page.html", "<h1>Printed</h1>");
    const std::wstring exportedAddress = fileAddress(exported);
    struct Paper {
        PaperSize size;
        double width;
        double height;
    };
    // In inches, as the runtime takes them: A4's 210 by 297 mm is about 8.27 by 11.69.
    for (const Paper& paper : {Paper{PaperSize::a4, 210 / 25.4, 297 / 25.4}, Paper{PaperSize::letter, 8.5, 11.0}}) {
        SCOPED_TRACE(paper.width);
        // Closed views stay in the record, so the count before printing is the index the print's
        // own view will get.
        const std::size_t index = fake::viewCount();
        const auto pdf = scratch.folder / ("out-" + std::to_string(index) + ".pdf");
        std::optional<Result<void>> printed;
        page->printToPdf(exportedAddress, pdf.wstring(), paper.size, [&](Result<void> r) { printed = std::move(r); });
        // The callback writes to printed, a local of this round, so the print has to finish before
        // the round ends.
        fake::settle();
        ASSERT_TRUE(printed.has_value());
        EXPECT_TRUE(*printed) << printed->error().message;
        ASSERT_EQ(fake::viewCount(), index + 1);
        const fake::ViewRecord& view = fake::view(index);
        EXPECT_FALSE(view.visible);
        // Script is switched off for the exported document, unlike for the window's own page.
        EXPECT_FALSE(view.settings.at("IsScriptEnabled"));
        EXPECT_EQ(view.navigations, std::vector<std::wstring>{exportedAddress});
        EXPECT_EQ(view.pdfPath, pdf.wstring());
        // 20 mm, about 0.79 inches. The map below compares doubles exactly, so the layer has to
        // arrive at the very same value.
        const double margin = 20 / 25.4;
        EXPECT_EQ(view.printSettings, (std::map<std::string, double>{
                                          {"MarginBottom", margin}, {"MarginLeft", margin}, {"MarginRight", margin},
                                          {"MarginTop", margin}, {"Orientation", 0 /* portrait */},
                                          {"PageHeight", paper.height}, {"PageWidth", paper.width},
                                          {"ShouldPrintBackgrounds", 1}, {"ShouldPrintHeaderAndFooter", 0}}));
        EXPECT_TRUE(view.closed);
        std::ifstream written(pdf, std::ios::binary);
        const std::string pdfText{std::istreambuf_iterator<char>(written), {}};
        EXPECT_NE(pdfText.find(toUtf8(exportedAddress)), std::string::npos) << pdfText;
    }

    const std::size_t dialogIndex = fake::viewCount();
    std::optional<Result<void>> shown;
    page->printWithDialog(exportedAddress, [&](Result<void> r) { shown = std::move(r); });
    fake::settle();
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(*shown) << shown->error().message;
    const fake::ViewRecord& dialog = fake::view(dialogIndex);
    // Shown over the whole window, where the view for a PDF stays hidden.
    EXPECT_TRUE(dialog.visible);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_TRUE(::EqualRect(&dialog.bounds, &client)) << "the dialog's view does not cover the window";
    EXPECT_EQ(dialog.source, exportedAddress);
    // The dialog is opened by the document's own window.print(), run in this view and not in the
    // window's page.
    EXPECT_EQ(dialog.executedScripts, std::vector<std::wstring>{L"window.print()"});
    EXPECT_TRUE(dialog.closed);
    EXPECT_EQ(fake::view(0).source, pageAddress) << "printing replaced the window's page";
    EXPECT_FALSE(fake::view(0).closed);
}

TEST_F(PageViewTest, APrintThatCannotStartSaysWhyAndLeavesNoView) {
    Scratch scratch;
    const auto pdf = scratch.folder / "out.pdf";
    std::optional<Result<void>> early;
    // With no hooks set and create() not called, there is no runtime to print with. The refusal
    // comes within the call itself, so nothing is settled before it is checked.
    WebViewHooks hooks;
    page.emplace(*app, window, secret, std::move(hooks));
    page->printToPdf(fileAddress(scratch.folder / "page.html"), pdf.wstring(), PaperSize::a4,
                     [&](Result<void> r) { early = std::move(r); });
    ASSERT_TRUE(early.has_value());
    ASSERT_FALSE(*early);
    EXPECT_EQ(early->error().message, "the page is not ready to print yet");

    // Puts a working PageView in the place of the one above.
    open();
    std::optional<Result<void>> missing;
    page->printToPdf(fileAddress(scratch.folder / "gone.html"), pdf.wstring(), PaperSize::a4,
                     [&](Result<void> r) { missing = std::move(r); });
    fake::settle();
    ASSERT_TRUE(missing.has_value());
    ASSERT_FALSE(*missing);
    EXPECT_EQ(missing->error().message, "the page to print did not load");
    // View 0 is the window's page and view 1 the failed print's. It is closed on failure too, so
    // failed prints do not pile up views.
    EXPECT_TRUE(fake::view(1).closed);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace quillion::win
