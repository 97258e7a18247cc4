#pragma once
// A stand-in for the WebView2 runtime in this process, for running the window's web view
// layer under wine: it answers the calls the layer makes (environment, controllers, views,
// settings, resource requests and responses, messages, printing) and records them, and a
// test raises what a page would (a followed link, a window.open, a resource load, a posted
// message). No page is rendered and no script is run: a loaded document records which
// scripts would run in it, in the order the runtime runs them.
//
// Like the runtime, it answers on the window's message loop, not inside the call: what it
// owes is queued until settle(). One runtime per process; reset() starts it afresh.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillion::testing::fake_webview2 {

// What one view was told and what it shows.
struct ViewRecord {
    bool visible = true;
    bool closed = false;
    RECT bounds{};
    std::optional<std::uint32_t> background;  // 0xAARRGGBB
    std::map<std::string, bool> settings;     // "IsScriptEnabled" and the like, as set
    std::vector<std::wstring> resourceFilters;
    std::vector<std::wstring> documentScripts;  // to run first in every new document
    std::vector<std::wstring> executedScripts;  // ExecuteScript, in order
    std::vector<std::wstring> messagesToPage;   // PostWebMessageAsJson, in order
    std::vector<std::wstring> navigations;      // every navigation that went ahead
    std::wstring source;                        // the document shown
    // What ran in the shown document, in order: "document script <n>" for each of
    // documentScripts, then "page script <address> <status>" for each script it loads.
    std::vector<std::wstring> documentLog;
    // PrintToPdf: where it wrote, and the paper (inches) and switches it was given.
    std::wstring pdfPath;
    std::map<std::string, double> printSettings;
};

struct Response {
    int status = 0;
    std::wstring reason;
    std::map<std::string, std::string> headers;
    std::string body;
};

// No views, nothing queued, no calls recorded.
void reset();

// In the place of the loader's CreateCoreWebView2EnvironmentWithOptions (done: the
// layer's ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler).
HRESULT createEnvironment(PCWSTR userDataFolder, void* done);
// The next createEnvironment fails with this (once).
void failNextEnvironment(HRESULT result);
std::wstring userDataFolder();

// Runs what is queued, as the window's message loop would, until nothing is left.
void settle();
// Queues work for the window's message loop (the owner's postToWindow).
void postToLoop(std::function<void()> work);

std::size_t viewCount();
ViewRecord& view(std::size_t index);

// The page of view index follows a link to uri; true when the navigation went ahead.
bool followLink(std::size_t index, const std::wstring& uri);
// The page asks for a new window at uri; true when the layer handled it.
bool openWindow(std::size_t index, const std::wstring& uri);
// The page loads a resource; nothing when no filter of the layer's took the request (the
// runtime would go to the network).
std::optional<Response> fetch(std::size_t index, const std::wstring& uri, const std::wstring& range = L"");
// The page's process stops answering for a while, as a page busy in a long loop does.
void pageUnresponsive(std::size_t index);
// A document at source posts message, as a string or (asJson) as JSON.
void postFromPage(std::size_t index, const std::wstring& source, const std::wstring& message, bool asJson = false);

}  // namespace quillion::testing::fake_webview2
