// The stand-in runtime's COM objects, written against the interfaces' C form: each object
// is a table of the functions it answers, every other slot answering E_NOTIMPL, so that a
// call the layer starts making shows as a failed call rather than a missing method.
#define CINTERFACE
#define COBJMACROS
#include "fake_webview2.hpp"

#include <objbase.h>

#include <WebView2.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <regex>
#include <utility>

#include "core/system/wide_text_win.hpp"

namespace quillion::testing::fake_webview2 {
namespace {

// Windows x64 has one calling convention, with the caller clearing its arguments: one
// function answers for a slot of any signature.
HRESULT STDMETHODCALLTYPE notImplemented() { return E_NOTIMPL; }

// Text handed out through an LPWSTR parameter belongs to the caller, who frees it with
// CoTaskMemFree, so the copy has to come from CoTaskMemAlloc. The size has room for one character
// more than the text, and the copy takes the terminating zero along: L"ab" needs 3 characters, 6
// bytes.
wchar_t* taskString(const std::wstring& text) {
    auto* copy = static_cast<wchar_t*>(::CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
    return copy;
}

// An object of one interface family: the table first, as COM lays it out; Object says which
// interfaces of the family it answers for.
template <typename Vtbl>
struct Com {
    // Has to stay the first bytes of the object, because callers use the object's own address as
    // the interface pointer; a virtual function in a derived type would put another table in
    // front. It starts unset, so whoever creates an object assigns it before the first call
    // through it.
    const Vtbl* lpVtbl;
    // Starts at one, the creator's own reference, which is later passed to an owner or given up
    // with release().
    std::atomic<ULONG> references{1};
};

// Fills each slot with notImplemented, then replaces the three of IUnknown; the tables below
// overwrite the slots they support. The loop treats Vtbl as an array of pointers, so it must hold
// nothing but function pointers.
template <typename Object, typename Vtbl>
Vtbl table() {
    Vtbl t;
    auto** slots = reinterpret_cast<void**>(&t);
    for (std::size_t i = 0; i < sizeof(Vtbl) / sizeof(void*); ++i) slots[i] = reinterpret_cast<void*>(&notImplemented);
    // Later versions of an interface extend the earlier ones, so the same pointer serves for each
    // id that answers() accepts. A hit adds a reference the caller must release; a miss clears the
    // pointer.
    t.QueryInterface = [](auto* self, REFIID iid, void** out) -> HRESULT {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || Object::answers(iid)) {
            *out = self;
            ++reinterpret_cast<Object*>(self)->references;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    };
    t.AddRef = [](auto* self) -> ULONG { return ++reinterpret_cast<Object*>(self)->references; };
    t.Release = [](auto* self) -> ULONG {
        auto* object = reinterpret_cast<Object*>(self);
        // The result is kept in a local because the object may be gone when it is returned.
        // Deleting as Object, not as Com, runs the derived destructor, which gives up the
        // references the object holds.
        const ULONG left = --object->references;
        if (left == 0) delete object;
        return left;
    };
    return t;
}

// Turns the interface pointer a slot receives back into the object behind it. The cast is
// unchecked and works only for objects made in this fake, whose table pointer sits at their start.
template <typename Object, typename Self>
Object* of(Self* self) {
    return reinterpret_cast<Object*>(self);
}

// Null is accepted, so a destructor can release a member that was never set, such as the response
// of a request nobody answered.
template <typename Interface>
void release(Interface* object) {
    if (object) object->lpVtbl->Release(object);
}

// Gives back its argument, so a pointer can be counted and stored, or counted and handed out, in
// one expression.
template <typename Interface>
Interface* retain(Interface* object) {
    if (object) object->lpVtbl->AddRef(object);
    return object;
}

// An event's registered handlers, each holding a reference.
template <typename Handler>
struct Event {
    std::vector<Handler*> handlers;
    HRESULT add(Handler* handler, EventRegistrationToken* token) {
        if (handler == nullptr) return E_INVALIDARG;
        handlers.push_back(retain(handler));
        // The token is the handler's position counted from one: the first gets 1, and 0 is never
        // given out.
        if (token) token->value = static_cast<__int64>(handlers.size());
        return S_OK;
    }
    // Each handler is held while it runs, as the runtime does: one may close the view.
    template <typename Sender, typename Args>
    void raise(Sender* sender, Args* args) {
        // The copy is needed because a handler may call close(), which empties the list being
        // walked. A handler added during the run waits for the next raise. The references are
        // dropped only after the last Invoke, so a handler removed by an earlier one still runs
        // here.
        const std::vector<Handler*> running(handlers);
        for (Handler* handler : running) retain(handler);
        for (Handler* handler : running) handler->lpVtbl->Invoke(handler, sender, args);
        for (Handler* handler : running) release(handler);
    }
    void clear() {
        for (Handler* handler : handlers) release(handler);
        handlers.clear();
    }
};

struct View;

// The state that the COM objects and the free functions share. A COM call that answers through a
// handler queues the answer in loop, and settle() runs it, so a test decides when callbacks
// arrive. Nothing here is locked, so it has to be used from one thread.
struct Runtime {
    std::deque<std::function<void()>> loop;
    // Filled together with views and emptied together with it, so one index names the same view in
    // both. The record is shared with the view and its settings, and stays readable after the view
    // has closed.
    std::vector<std::shared_ptr<ViewRecord>> records;
    std::vector<View*> views;  // one reference each
    std::wstring userDataFolder;
    // Used up by the next createEnvironment(); S_OK lets that one succeed.
    HRESULT nextEnvironmentFailure = S_OK;
};

// One instance serves the whole process, so what one test leaves behind is seen by the next until
// reset() is called.
Runtime& runtime() {
    static Runtime instance;
    return instance;
}

// Compares the whole address, not a part of it, and any character but '*' stands for itself. On a
// mismatch it goes back to the last star only, which is enough because an earlier star gains
// nothing by taking more.
bool matches(const std::wstring& pattern, const std::wstring& uri) {
    // The runtime's filters: '*' stands for any run of characters.
    std::size_t p = 0, u = 0, star = std::wstring::npos, resume = 0;
    // Pattern "*ab" against "aab": the star first takes nothing, 'a' matches, then 'b' meets 'a'
    // and fails. The star then takes one character, and the rest, "ab", matches to the end.
    while (u < uri.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = u;
        } else if (p < pattern.size() && pattern[p] == uri[u]) {
            ++p;
            ++u;
        } else if (star != std::wstring::npos) {
            // Lets the last star swallow one more character and tries the rest of the pattern
            // again from there.
            p = star + 1;
            u = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // Only stars may be left over once the address is used up: "a*" accepts "a", while "ab" does
    // not.
    return p == pattern.size();
}

// --- Settings ---

struct Settings : Com<ICoreWebView2Settings6Vtbl> {
    // The view's own record, so a setting written here is what scriptsEnabled() reads when a page
    // loads.
    std::shared_ptr<ViewRecord> record;
    static bool answers(REFIID iid) {
        return IsEqualIID(iid, IID_ICoreWebView2Settings) || IsEqualIID(iid, IID_ICoreWebView2Settings2) ||
               IsEqualIID(iid, IID_ICoreWebView2Settings3) || IsEqualIID(iid, IID_ICoreWebView2Settings4) ||
               IsEqualIID(iid, IID_ICoreWebView2Settings5) || IsEqualIID(iid, IID_ICoreWebView2Settings6);
    }
};

// Stores the value under the property's own name, so a test looks up "IsStatusBarEnabled", and any
// nonzero BOOL becomes true. The getters, and setters not listed in the table, keep the slot that
// answers E_NOTIMPL.
#define QUILLION_FAKE_SETTING(name)                                                        \
    t.put_##name = [](auto* self, BOOL value) -> HRESULT {                                \
        of<Settings>(self)->record->settings[#name] = value != FALSE;                     \
        return S_OK;                                                                      \
    };

// One table serves all objects of its type: the functions keep no state and reach the object
// through self. The same holds for the tables that follow.
const ICoreWebView2Settings6Vtbl settingsTable = [] {
    auto t = table<Settings, ICoreWebView2Settings6Vtbl>();
    QUILLION_FAKE_SETTING(IsScriptEnabled)
    QUILLION_FAKE_SETTING(IsWebMessageEnabled)
    QUILLION_FAKE_SETTING(AreDefaultScriptDialogsEnabled)
    QUILLION_FAKE_SETTING(IsStatusBarEnabled)
    QUILLION_FAKE_SETTING(AreDevToolsEnabled)
    QUILLION_FAKE_SETTING(AreDefaultContextMenusEnabled)
    QUILLION_FAKE_SETTING(AreHostObjectsAllowed)
    QUILLION_FAKE_SETTING(IsZoomControlEnabled)
    QUILLION_FAKE_SETTING(IsBuiltInErrorPageEnabled)
    QUILLION_FAKE_SETTING(AreBrowserAcceleratorKeysEnabled)
    QUILLION_FAKE_SETTING(IsPasswordAutosaveEnabled)
    QUILLION_FAKE_SETTING(IsGeneralAutofillEnabled)
    QUILLION_FAKE_SETTING(IsPinchZoomEnabled)
    QUILLION_FAKE_SETTING(IsSwipeNavigationEnabled)
    return t;
}();
#undef QUILLION_FAKE_SETTING

// A setting is absent from the map until the layer writes it, and the runtime starts with scripts
// on, so an absent entry counts as enabled.
bool scriptsEnabled(const ViewRecord& record) {
    const auto found = record.settings.find("IsScriptEnabled");
    return found == record.settings.end() || found->second;
}

// --- Print settings ---

struct PrintSettings : Com<ICoreWebView2PrintSettingsVtbl> {
    // Numbers of one type, so that a single map holds enumerations, sizes and flags alike: a BOOL
    // of TRUE is kept as 1.0.
    std::map<std::string, double> values;
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2PrintSettings); }
};

// The type is passed in because a lambda turns into the slot's function pointer only if its
// signature matches exactly.
#define QUILLION_FAKE_PRINT_SETTING(name, type)                                            \
    t.put_##name = [](auto* self, type value) -> HRESULT {                                \
        of<PrintSettings>(self)->values[#name] = static_cast<double>(value);              \
        return S_OK;                                                                      \
    };

const ICoreWebView2PrintSettingsVtbl printSettingsTable = [] {
    auto t = table<PrintSettings, ICoreWebView2PrintSettingsVtbl>();
    QUILLION_FAKE_PRINT_SETTING(Orientation, COREWEBVIEW2_PRINT_ORIENTATION)
    QUILLION_FAKE_PRINT_SETTING(ScaleFactor, double)
    QUILLION_FAKE_PRINT_SETTING(PageWidth, double)
    QUILLION_FAKE_PRINT_SETTING(PageHeight, double)
    QUILLION_FAKE_PRINT_SETTING(MarginTop, double)
    QUILLION_FAKE_PRINT_SETTING(MarginBottom, double)
    QUILLION_FAKE_PRINT_SETTING(MarginLeft, double)
    QUILLION_FAKE_PRINT_SETTING(MarginRight, double)
    QUILLION_FAKE_PRINT_SETTING(ShouldPrintBackgrounds, BOOL)
    QUILLION_FAKE_PRINT_SETTING(ShouldPrintSelectionOnly, BOOL)
    QUILLION_FAKE_PRINT_SETTING(ShouldPrintHeaderAndFooter, BOOL)
    return t;
}();
#undef QUILLION_FAKE_PRINT_SETTING

// --- Resource requests and responses ---

struct Headers : Com<ICoreWebView2HttpRequestHeadersVtbl> {
    std::map<std::wstring, std::wstring> values;
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2HttpRequestHeaders); }
};

const ICoreWebView2HttpRequestHeadersVtbl headersTable = [] {
    auto t = table<Headers, ICoreWebView2HttpRequestHeadersVtbl>();
    t.GetHeader = [](auto* self, LPCWSTR name, LPWSTR* value) -> HRESULT {
        const auto& values = of<Headers>(self)->values;
        // The name has to match exactly, case included. fetch() puts in nothing but Range, so
        // other names end in ERROR_NOT_FOUND with a null value.
        const auto found = values.find(name);
        if (found == values.end()) {
            *value = nullptr;
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        *value = taskString(found->second);
        return S_OK;
    };
    return t;
}();

struct Request : Com<ICoreWebView2WebResourceRequestVtbl> {
    std::wstring uri;
    // The request takes over the creator's reference and gives it up in its destructor.
    Headers* headers = nullptr;
    ~Request() { release(reinterpret_cast<ICoreWebView2HttpRequestHeaders*>(headers)); }
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2WebResourceRequest); }
};

const ICoreWebView2WebResourceRequestVtbl requestTable = [] {
    auto t = table<Request, ICoreWebView2WebResourceRequestVtbl>();
    t.get_Uri = [](auto* self, LPWSTR* uri) -> HRESULT {
        *uri = taskString(of<Request>(self)->uri);
        return S_OK;
    };
    // The caller gets a reference of its own to release, while the request keeps the one it holds.
    t.get_Headers = [](auto* self, ICoreWebView2HttpRequestHeaders** headers) -> HRESULT {
        *headers = retain(reinterpret_cast<ICoreWebView2HttpRequestHeaders*>(of<Request>(self)->headers));
        return S_OK;
    };
    return t;
}();

// Keeps what CreateWebResourceResponse was given. fetch() reads the fields directly, so the table
// needs no slots beyond the default ones.
struct ResponseObject : Com<ICoreWebView2WebResourceResponseVtbl> {
    IStream* content = nullptr;
    int status = 0;
    std::wstring reason;
    std::wstring headers;
    ~ResponseObject() { release(content); }
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2WebResourceResponse); }
};

const ICoreWebView2WebResourceResponseVtbl responseTable = [] {
    auto t = table<ResponseObject, ICoreWebView2WebResourceResponseVtbl>();
    return t;
}();

// Owns both the request and the response, so the last release of the arguments lets go of
// everything the exchange made, unless a handler kept a reference.
struct ResourceRequestedArgs : Com<ICoreWebView2WebResourceRequestedEventArgsVtbl> {
    Request* request = nullptr;
    ResponseObject* response = nullptr;
    ~ResourceRequestedArgs() {
        release(reinterpret_cast<ICoreWebView2WebResourceRequest*>(request));
        release(reinterpret_cast<ICoreWebView2WebResourceResponse*>(response));
    }
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2WebResourceRequestedEventArgs); }
};

const ICoreWebView2WebResourceRequestedEventArgsVtbl resourceRequestedTable = [] {
    auto t = table<ResourceRequestedArgs, ICoreWebView2WebResourceRequestedEventArgsVtbl>();
    t.get_Request = [](auto* self, ICoreWebView2WebResourceRequest** request) -> HRESULT {
        *request = retain(reinterpret_cast<ICoreWebView2WebResourceRequest*>(of<ResourceRequestedArgs>(self)->request));
        return S_OK;
    };
    // A second response replaces the first, and null takes the answer back, after which fetch()
    // reports the request as unanswered. The cast relies on the response having been made by the
    // fake environment.
    t.put_Response = [](auto* self, ICoreWebView2WebResourceResponse* response) -> HRESULT {
        auto* args = of<ResourceRequestedArgs>(self);
        release(reinterpret_cast<ICoreWebView2WebResourceResponse*>(args->response));
        args->response = reinterpret_cast<ResponseObject*>(retain(response));
        return S_OK;
    };
    return t;
}();

// Reads from the stream's current position, not from its start; no stream gives an empty body.
std::string readAll(IStream* stream) {
    std::string body;
    if (stream == nullptr) return body;
    char part[4096];
    for (;;) {
        ULONG read = 0;
        const HRESULT result = stream->lpVtbl->Read(stream, part, sizeof part, &read);
        // Added before the result is tested, so bytes that come with the last call are kept; read
        // is zeroed each round, so a failure that leaves it alone adds nothing. A short read is
        // not the end: 10,000 bytes from a memory stream arrive as 4096, 4096, 1808 and then 0,
        // which stops the loop.
        body.append(part, read);
        if (FAILED(result) || read == 0) break;
    }
    return body;
}

// Splits raw header text into fields. "A: 1\r\nB: 2" gives A as "1" from positions 0 to 4, then B
// as "2" from position 6. Names keep their case, and a repeated name keeps its last value.
std::map<std::string, std::string> headerFields(const std::wstring& text) {
    std::map<std::string, std::string> fields;
    const std::string lines = toUtf8(text);
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find("\r\n", start);
        // The last line may come without a line break; it then runs to the end of the text.
        if (end == std::string::npos) end = lines.size();
        const std::string line = lines.substr(start, end - start);
        // A line without a colon and a space is passed over. Only the first such pair splits, so a
        // value may contain more of them.
        if (const std::size_t colon = line.find(": "); colon != std::string::npos) {
            fields[line.substr(0, colon)] = line.substr(colon + 2);
        }
        start = end + 2;
    }
    return fields;
}

// --- Event arguments ---

struct NavigationStartingArgs : Com<ICoreWebView2NavigationStartingEventArgsVtbl> {
    std::wstring uri;
    // Handlers write it while the event is raised and navigate() reads it afterwards. With several
    // handlers, the last one to write decides.
    BOOL cancel = FALSE;
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2NavigationStartingEventArgs); }
};

const ICoreWebView2NavigationStartingEventArgsVtbl navigationStartingTable = [] {
    auto t = table<NavigationStartingArgs, ICoreWebView2NavigationStartingEventArgsVtbl>();
    t.get_Uri = [](auto* self, LPWSTR* uri) -> HRESULT {
        *uri = taskString(of<NavigationStartingArgs>(self)->uri);
        return S_OK;
    };
    t.put_Cancel = [](auto* self, BOOL cancel) -> HRESULT {
        of<NavigationStartingArgs>(self)->cancel = cancel;
        return S_OK;
    };
    return t;
}();

struct NavigationCompletedArgs : Com<ICoreWebView2NavigationCompletedEventArgsVtbl> {
    // Stays FALSE for a cancelled navigation, which is thereby reported as not successful without
    // further steps.
    BOOL success = FALSE;
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2NavigationCompletedEventArgs); }
};

const ICoreWebView2NavigationCompletedEventArgsVtbl navigationCompletedTable = [] {
    auto t = table<NavigationCompletedArgs, ICoreWebView2NavigationCompletedEventArgsVtbl>();
    t.get_IsSuccess = [](auto* self, BOOL* success) -> HRESULT {
        *success = of<NavigationCompletedArgs>(self)->success;
        return S_OK;
    };
    return t;
}();

struct NewWindowArgs : Com<ICoreWebView2NewWindowRequestedEventArgsVtbl> {
    std::wstring uri;
    // Stays FALSE if no handler claims the window; openWindow() hands the final value to the test.
    BOOL handled = FALSE;
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2NewWindowRequestedEventArgs); }
};

const ICoreWebView2NewWindowRequestedEventArgsVtbl newWindowTable = [] {
    auto t = table<NewWindowArgs, ICoreWebView2NewWindowRequestedEventArgsVtbl>();
    t.get_Uri = [](auto* self, LPWSTR* uri) -> HRESULT {
        *uri = taskString(of<NewWindowArgs>(self)->uri);
        return S_OK;
    };
    t.put_Handled = [](auto* self, BOOL handled) -> HRESULT {
        of<NewWindowArgs>(self)->handled = handled;
        return S_OK;
    };
    return t;
}();

struct MessageArgs : Com<ICoreWebView2WebMessageReceivedEventArgsVtbl> {
    std::wstring source;
    std::wstring message;
    // Marks a message the page posted as something other than a string; reading it as a string
    // then fails, as with the real runtime.
    bool asJson = false;
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2WebMessageReceivedEventArgs); }
};

const ICoreWebView2WebMessageReceivedEventArgsVtbl messageTable = [] {
    auto t = table<MessageArgs, ICoreWebView2WebMessageReceivedEventArgsVtbl>();
    t.get_Source = [](auto* self, LPWSTR* source) -> HRESULT {
        *source = taskString(of<MessageArgs>(self)->source);
        return S_OK;
    };
    t.TryGetWebMessageAsString = [](auto* self, LPWSTR* text) -> HRESULT {
        auto* args = of<MessageArgs>(self);
        if (args->asJson) {
            *text = nullptr;
            return E_INVALIDARG;
        }
        *text = taskString(args->message);
        return S_OK;
    };
    return t;
}();

struct ProcessFailedArgs : Com<ICoreWebView2ProcessFailedEventArgsVtbl> {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
    static bool answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2ProcessFailedEventArgs); }
};

const ICoreWebView2ProcessFailedEventArgsVtbl processFailedTable = [] {
    auto t = table<ProcessFailedArgs, ICoreWebView2ProcessFailedEventArgsVtbl>();
    t.get_ProcessFailedKind = [](auto* self, COREWEBVIEW2_PROCESS_FAILED_KIND* kind) -> HRESULT {
        *kind = of<ProcessFailedArgs>(self)->kind;
        return S_OK;
    };
    return t;
}();

// --- The view and its controller ---

struct View : Com<ICoreWebView2_7Vtbl> {
    // Has to be set before the last release, because the destructor closes the view and so writes
    // to the record.
    std::shared_ptr<ViewRecord> record;
    Settings* settings = nullptr;
    Event<ICoreWebView2NavigationStartingEventHandler> navigationStarting;
    Event<ICoreWebView2NavigationCompletedEventHandler> navigationCompleted;
    Event<ICoreWebView2NewWindowRequestedEventHandler> newWindowRequested;
    Event<ICoreWebView2WebMessageReceivedEventHandler> webMessageReceived;
    Event<ICoreWebView2WebResourceRequestedEventHandler> webResourceRequested;
    Event<ICoreWebView2ProcessFailedEventHandler> processFailed;

    ICoreWebView2* com() { return reinterpret_cast<ICoreWebView2*>(this); }
    // Runs on the controller's Close and again in the destructor, where it finds the lists already
    // empty. The object itself lives on for those who still hold it. Dropping the handlers also
    // frees a view that one of them keeps a reference to.
    void close() {
        record->closed = true;
        navigationStarting.clear();
        navigationCompleted.clear();
        newWindowRequested.clear();
        webMessageReceived.clear();
        webResourceRequested.clear();
        processFailed.clear();
    }
    ~View() {
        close();
        release(reinterpret_cast<ICoreWebView2Settings*>(settings));
    }
    static bool answers(REFIID iid) {
        return IsEqualIID(iid, IID_ICoreWebView2) || IsEqualIID(iid, IID_ICoreWebView2_2) ||
               IsEqualIID(iid, IID_ICoreWebView2_3) || IsEqualIID(iid, IID_ICoreWebView2_4) ||
               IsEqualIID(iid, IID_ICoreWebView2_5) || IsEqualIID(iid, IID_ICoreWebView2_6) ||
               IsEqualIID(iid, IID_ICoreWebView2_7);
    }

    std::optional<Response> fetch(const std::wstring& uri, const std::wstring& range);
    bool navigate(const std::wstring& uri);
};

// Answers up to version 6, the one that brings CreatePrintSettings. It has no state of its own:
// the views it makes are kept in runtime().
struct Environment : Com<ICoreWebView2Environment6Vtbl> {
    static bool answers(REFIID iid) {
        return IsEqualIID(iid, IID_ICoreWebView2Environment) || IsEqualIID(iid, IID_ICoreWebView2Environment2) ||
               IsEqualIID(iid, IID_ICoreWebView2Environment3) || IsEqualIID(iid, IID_ICoreWebView2Environment4) ||
               IsEqualIID(iid, IID_ICoreWebView2Environment5) || IsEqualIID(iid, IID_ICoreWebView2Environment6);
    }
    ICoreWebView2Environment* com() { return reinterpret_cast<ICoreWebView2Environment*>(this); }
};

// Offers a request to the registered handlers and returns what they answered. The result is empty
// if no filter matches, no handler is registered or none sets a response; an answer with status
// 404 is still an answer.
std::optional<Response> View::fetch(const std::wstring& uri, const std::wstring& range) {
    const bool taken = std::any_of(record->resourceFilters.begin(), record->resourceFilters.end(),
                                   [&](const std::wstring& filter) { return matches(filter, uri); });
    if (!taken || webResourceRequested.handlers.empty()) return std::nullopt;
    // The arguments own the request and the request owns the headers, so the single release at the
    // end lets go of all three.
    auto* request = new Request;
    request->lpVtbl = &requestTable;
    request->uri = uri;
    request->headers = new Headers;
    request->headers->lpVtbl = &headersTable;
    // An empty range leaves the header out altogether, so the handler sees an ordinary request for
    // the whole resource.
    if (!range.empty()) request->headers->values[L"Range"] = range;
    auto* args = new ResourceRequestedArgs;
    args->lpVtbl = &resourceRequestedTable;
    args->request = request;
    webResourceRequested.raise(com(), reinterpret_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args));
    std::optional<Response> answer;
    if (args->response) {
        // Copied out before the arguments are released, since that release may free the response
        // and its stream.
        answer = Response{args->response->status, args->response->reason, headerFields(args->response->headers),
                          readAll(args->response->content)};
    }
    release(reinterpret_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args));
    return answer;
}

std::wstring originOf(const std::wstring& uri) {
    const std::size_t scheme = uri.find(L"://");
    if (scheme == std::wstring::npos) return {};
    const std::size_t path = uri.find(L'/', scheme + 3);
    return path == std::wstring::npos ? uri : uri.substr(0, path);
}

// A file: address's local file, as the runtime reads it ("file:///C:/a%20b.html").
std::filesystem::path fileOf(const std::wstring& uri) {
    std::wstring path = uri.substr(std::wstring(L"file:///").size());
    std::wstring decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A percent sign needs two characters after it to be decoded; near the end of the text it
        // is kept as it is. "%20" is read in base 16 as 32, a space, and the loop's own step
        // covers the third character.
        if (path[i] == L'%' && i + 2 < path.size()) {
            decoded += static_cast<wchar_t>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += path[i] == L'/' ? L'\\' : path[i];
        }
    }
    return decoded;
}

// Starts the navigation, loads the document and tells how it ended, as the runtime does.
bool View::navigate(const std::wstring& uri) {
    // Runs at once in the caller's turn; Navigate is what puts it in the queue. The result says
    // whether the navigation was let through, not whether it loaded: a page answered with 404
    // still gives true. A closed view raises no events.
    if (record->closed) return false;
    auto* starting = new NavigationStartingArgs;
    starting->lpVtbl = &navigationStartingTable;
    starting->uri = uri;
    navigationStarting.raise(com(), reinterpret_cast<ICoreWebView2NavigationStartingEventArgs*>(starting));
    const bool cancelled = starting->cancel;
    release(reinterpret_cast<ICoreWebView2NavigationStartingEventArgs*>(starting));

    // Made for a cancelled navigation too, so a handler that waits for the end hears of it either
    // way.
    auto* completed = new NavigationCompletedArgs;
    completed->lpVtbl = &navigationCompletedTable;
    if (!cancelled) {
        record->navigations.push_back(uri);
        std::optional<Response> document;
        if (uri.starts_with(L"file:///")) {
            std::error_code error;
            // A local file counts as loaded if it exists, but its text is not read: the empty body
            // has no script tags, so only the document scripts reach the log. The error argument
            // keeps a failed lookup from throwing.
            if (std::filesystem::is_regular_file(fileOf(uri), error)) document = Response{200, L"OK", {}, {}};
        } else {
            document = fetch(uri, L"");  // nothing else answers: there is no network here
        }
        // 200 to 299 succeed: 204 does, 304 does not, and neither does an address nobody answered.
        completed->success = document && document->status >= 200 && document->status < 300;
        if (completed->success) {
            // Source and log describe the last page that loaded, so a navigation that fails leaves
            // those of the page before.
            record->source = uri;
            record->documentLog.clear();
            if (scriptsEnabled(*record)) {
                // These come first in the log because the runtime runs them before any script of
                // the page itself.
                for (std::size_t i = 0; i < record->documentScripts.size(); ++i) {
                    record->documentLog.push_back(L"document script " + std::to_wstring(i));
                }
                // Finds script tags whose src is in double quotes; inline scripts have no src and
                // are not logged. Static, so the expression is compiled once.
                static const std::regex scriptTag(R"re(<script\b[^>]*\bsrc="([^"]+)")re");
                for (std::sregex_iterator tag(document->body.begin(), document->body.end(), scriptTag), end;
                     tag != end; ++tag) {
                    std::wstring address = toWide((*tag)[1].str());
                    if (address.starts_with(L"/")) address = originOf(uri) + address;
                    // Goes through the same filters and handlers as the page, so the log shows
                    // whether the layer really serves its scripts.
                    const auto script = fetch(address, L"");
                    record->documentLog.push_back(L"page script " + address + L" " +
                                                  std::to_wstring(script ? script->status : 0));
                }
            }
        }
    }
    // If a handler closed the view on the way, the list is empty by now and nobody is told.
    navigationCompleted.raise(com(), reinterpret_cast<ICoreWebView2NavigationCompletedEventArgs*>(completed));
    release(reinterpret_cast<ICoreWebView2NavigationCompletedEventArgs*>(completed));
    return !cancelled;
}

// The handler's type comes from the slot, so one macro serves all the event interfaces. A closed
// view refuses new handlers, which would otherwise be added after close() had released the list.
#define QUILLION_FAKE_EVENT(name, member)                                                       \
    t.add_##name = [](auto* self, auto* handler, EventRegistrationToken* token) -> HRESULT {    \
        auto* view = of<View>(self);                                                            \
        if (view->record->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);               \
        return view->member.add(handler, token);                                                \
    };

const ICoreWebView2_7Vtbl viewTable = [] {
    auto t = table<View, ICoreWebView2_7Vtbl>();
    t.get_Settings = [](auto* self, ICoreWebView2Settings** settings) -> HRESULT {
        *settings = retain(reinterpret_cast<ICoreWebView2Settings*>(of<View>(self)->settings));
        return S_OK;
    };
    t.Navigate = [](auto* self, LPCWSTR uri) -> HRESULT {
        auto* view = of<View>(self);
        if (view->record->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        // A colon is the whole test for an absolute address: "page.html" is refused here, while
        // "about:blank" is queued and then ends as not successful, because no handler answers it
        // unless a filter takes it.
        if (uri == nullptr || std::wstring(uri).find(L':') == std::wstring::npos) return E_INVALIDARG;
        // Keeps the view alive until the queued work has run, even if its other holders let go
        // first. The address is copied for the same reason: the caller's string may be gone by
        // then.
        retain(view->com());
        runtime().loop.push_back([view, address = std::wstring(uri)] {
            view->navigate(address);
            release(view->com());
        });
        return S_OK;
    };
    QUILLION_FAKE_EVENT(NavigationStarting, navigationStarting)
    QUILLION_FAKE_EVENT(NavigationCompleted, navigationCompleted)
    QUILLION_FAKE_EVENT(NewWindowRequested, newWindowRequested)
    QUILLION_FAKE_EVENT(WebMessageReceived, webMessageReceived)
    QUILLION_FAKE_EVENT(WebResourceRequested, webResourceRequested)
    QUILLION_FAKE_EVENT(ProcessFailed, processFailed)
    t.AddWebResourceRequestedFilter = [](auto* self, LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) -> HRESULT {
        of<View>(self)->record->resourceFilters.emplace_back(uri);
        return S_OK;
    };
    t.AddScriptToExecuteOnDocumentCreated = [](auto* self, LPCWSTR script,
                                                ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done)
        -> HRESULT {
        auto* view = of<View>(self);
        view->record->documentScripts.emplace_back(script);
        if (done) {
            retain(done);
            // The id is the number of scripts at the time of the call, so the first gets "1". It
            // is fixed when the work is queued, and scripts added before settle() do not change
            // it.
            runtime().loop.push_back([done, id = std::to_wstring(view->record->documentScripts.size())] {
                done->lpVtbl->Invoke(done, S_OK, id.c_str());
                release(done);
            });
        }
        return S_OK;
    };
    t.ExecuteScript = [](auto* self, LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* done) -> HRESULT {
        auto* view = of<View>(self);
        if (view->record->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        // The script is recorded but not run. The handler later gets "null", the JSON that the
        // runtime gives for a script without a value.
        view->record->executedScripts.emplace_back(script);
        if (done) {
            retain(done);
            runtime().loop.push_back([done] {
                done->lpVtbl->Invoke(done, S_OK, L"null");
                release(done);
            });
        }
        return S_OK;
    };
    t.PostWebMessageAsJson = [](auto* self, LPCWSTR json) -> HRESULT {
        auto* view = of<View>(self);
        if (view->record->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        // Kept for the test to read; nothing is raised, since there is no page to receive it.
        view->record->messagesToPage.emplace_back(json);
        return S_OK;
    };
    t.PrintToPdf = [](auto* self, LPCWSTR path, ICoreWebView2PrintSettings* settings,
                      ICoreWebView2PrintToPdfCompletedHandler* done) -> HRESULT {
        auto* view = of<View>(self);
        if (view->record->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        if (path == nullptr || done == nullptr) return E_INVALIDARG;
        view->record->pdfPath = path;
        // Copied now, so later changes to the settings object do not alter what the test sees. The
        // cast relies on the settings coming from CreatePrintSettings. Null leaves the record as
        // it was.
        if (settings) view->record->printSettings = reinterpret_cast<PrintSettings*>(settings)->values;
        // A PDF that names the page it was made from, so a test sees what was printed.
        HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // FALSE if the file could not be created, for instance because its folder does not exist.
        const BOOL written = file != INVALID_HANDLE_VALUE;
        if (written) {
            const std::string text = "%PDF-1.4\n% " + toUtf8(view->record->source) + "\n";
            DWORD wrote = 0;
            ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
            ::CloseHandle(file);
        }
        // The file is complete before the call returns, but the handler hears of it only in
        // settle(). A file that could not be created is told through the handler's flag, with S_OK
        // both as its error code and as the result of this call.
        retain(done);
        runtime().loop.push_back([done, written] {
            done->lpVtbl->Invoke(done, S_OK, written);
            release(done);
        });
        return S_OK;
    };
    return t;
}();
#undef QUILLION_FAKE_EVENT

struct Controller : Com<ICoreWebView2Controller2Vtbl> {
    // One of two references to the view; the other is in runtime().views and keeps the view
    // reachable by its index after the layer has let go of the controller.
    View* view = nullptr;
    ~Controller() { release(view->com()); }
    static bool answers(REFIID iid) {
        return IsEqualIID(iid, IID_ICoreWebView2Controller) || IsEqualIID(iid, IID_ICoreWebView2Controller2);
    }
};

const ICoreWebView2Controller2Vtbl controllerTable = [] {
    auto t = table<Controller, ICoreWebView2Controller2Vtbl>();
    t.put_IsVisible = [](auto* self, BOOL visible) -> HRESULT {
        of<Controller>(self)->view->record->visible = visible != FALSE;
        return S_OK;
    };
    t.put_Bounds = [](auto* self, RECT bounds) -> HRESULT {
        of<Controller>(self)->view->record->bounds = bounds;
        return S_OK;
    };
    t.put_DefaultBackgroundColor = [](auto* self, COREWEBVIEW2_COLOR color) -> HRESULT {
        // Packs the colour as ARGB: alpha 255, red 16, green 32, blue 48 gives 0xFF102030. The
        // bytes are widened to unsigned first, since shifting a promoted int by 24 could reach its
        // sign bit.
        of<Controller>(self)->view->record->background =
            (std::uint32_t{color.A} << 24) | (std::uint32_t{color.R} << 16) | (std::uint32_t{color.G} << 8) | color.B;
        return S_OK;
    };
    // After Close the view is no longer handed out, though the controller still holds it.
    t.get_CoreWebView2 = [](auto* self, ICoreWebView2** view) -> HRESULT {
        auto* controller = of<Controller>(self);
        if (controller->view->record->closed) {
            *view = nullptr;
            return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        }
        *view = retain(controller->view->com());
        return S_OK;
    };
    // Stops the view's events and marks its record. The references stay, so calls that come later
    // get an error from a live object.
    t.Close = [](auto* self) -> HRESULT {
        of<Controller>(self)->view->close();
        return S_OK;
    };
    return t;
}();

const ICoreWebView2Environment6Vtbl environmentTable = [] {
    auto t = table<Environment, ICoreWebView2Environment6Vtbl>();
    t.CreateCoreWebView2Controller = [](auto*, HWND window,
                                         ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) -> HRESULT {
        // Wrong arguments are refused at once, without a callback and without an entry in records.
        // A null window is let through, so a test can do without one.
        if (done == nullptr) return E_INVALIDARG;
        if (window != nullptr && !::IsWindow(window)) return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
        auto record = std::make_shared<ViewRecord>();
        auto* view = new View;
        view->lpVtbl = &viewTable;
        // The view and its settings get the same record, the one that view(index) returns to the
        // test.
        view->record = record;
        view->settings = new Settings;
        view->settings->lpVtbl = &settingsTable;
        view->settings->record = record;
        auto* controller = new Controller;
        controller->lpVtbl = &controllerTable;
        // Takes over the view's first reference; the retain that follows counts the second, for
        // runtime().views.
        controller->view = view;
        retain(view->com());
        runtime().records.push_back(record);
        runtime().views.push_back(view);
        retain(done);
        // The work owns the controller's first reference and drops it after Invoke, so a handler
        // that wants to keep the controller has to add its own. If it does not, the controller is
        // destroyed here, while the view remains in runtime().views.
        runtime().loop.push_back([done, controller] {
            done->lpVtbl->Invoke(done, S_OK, reinterpret_cast<ICoreWebView2Controller*>(controller));
            release(reinterpret_cast<ICoreWebView2Controller*>(controller));
            release(done);
        });
        return S_OK;
    };
    t.CreateWebResourceResponse = [](auto*, IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                      ICoreWebView2WebResourceResponse** response) -> HRESULT {
        auto* made = new ResponseObject;
        made->lpVtbl = &responseTable;
        // The response holds the stream itself, so the caller may release its own reference
        // straight away. The bytes are read only when fetch() collects the answer.
        made->content = retain(content);
        made->status = status;
        made->reason = reason ? reason : L"";
        made->headers = headers ? headers : L"";
        *response = reinterpret_cast<ICoreWebView2WebResourceResponse*>(made);
        return S_OK;
    };
    t.CreatePrintSettings = [](auto*, ICoreWebView2PrintSettings** settings) -> HRESULT {
        auto* made = new PrintSettings;
        // Starts with no values: the map ends up holding just what the layer has set, not the
        // runtime's defaults.
        made->lpVtbl = &printSettingsTable;
        *settings = reinterpret_cast<ICoreWebView2PrintSettings*>(made);
        return S_OK;
    };
    return t;
}();

// An index with no view throws std::out_of_range, which fails the test instead of reading past the
// end.
View& viewAt(std::size_t index) { return *runtime().views.at(index); }

}  // namespace

// Brings the shared state back to its start: queued work is dropped without being run, and the
// next view gets index 0 again. A reference obtained from view() may dangle afterwards.
void reset() {
    Runtime& r = runtime();
    r.loop.clear();
    for (View* view : r.views) release(view->com());
    r.views.clear();
    r.records.clear();
    r.userDataFolder.clear();
    r.nextEnvironmentFailure = S_OK;
}

// The handler comes as a void pointer and the cast is unchecked, so it has to be exactly this
// interface. The call itself succeeds even when a failure has been asked for; that result reaches
// the handler in settle().
HRESULT createEnvironment(PCWSTR userDataFolder, void* done) {
    auto* handler = static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*>(done);
    if (handler == nullptr) return E_POINTER;
    runtime().userDataFolder = userDataFolder ? userDataFolder : L"";
    // Read and cleared in one step, so a failure asked for applies to one environment and the next
    // attempt succeeds.
    const HRESULT failure = std::exchange(runtime().nextEnvironmentFailure, S_OK);
    auto* environment = new Environment;
    environment->lpVtbl = &environmentTable;
    retain(handler);
    runtime().loop.push_back([handler, environment, failure] {
        // On failure the handler gets a null environment. On success it has to add a reference to
        // keep it, because the work releases its own right after.
        handler->lpVtbl->Invoke(handler, failure, SUCCEEDED(failure) ? environment->com() : nullptr);
        release(environment->com());
        release(handler);
    });
    return S_OK;
}

void failNextEnvironment(HRESULT result) { runtime().nextEnvironmentFailure = result; }

std::wstring userDataFolder() { return runtime().userDataFolder; }

// Runs queued work in the order it was posted, including work that this work posts, so a whole
// chain from environment to loaded page finishes in one call. Work that keeps posting more would
// keep it from returning.
void settle() {
    auto& loop = runtime().loop;
    while (!loop.empty()) {
        // Taken out of the queue before it runs, because it may add to the queue or call settle()
        // itself, and must then not be found at the front again.
        auto work = std::move(loop.front());
        loop.pop_front();
        work();
    }
}

// Places a test's own step among the runtime's callbacks: it runs after everything queued so far.
void postToLoop(std::function<void()> work) { runtime().loop.push_back(std::move(work)); }

// Counts closed views as well, since only reset() removes records.
std::size_t viewCount() { return runtime().records.size(); }

ViewRecord& view(std::size_t index) { return *runtime().records.at(index); }

// Acts as a click in the page: the events are raised before this returns, without settle(). False
// means that a handler cancelled it or the view was closed.
bool followLink(std::size_t index, const std::wstring& uri) { return viewAt(index).navigate(uri); }

bool openWindow(std::size_t index, const std::wstring& uri) {
    View& target = viewAt(index);
    auto* args = new NewWindowArgs;
    args->lpVtbl = &newWindowTable;
    args->uri = uri;
    target.newWindowRequested.raise(target.com(), reinterpret_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args));
    // Read before the release, which frees the arguments unless a handler kept them. With no
    // handler, or on a closed view, it is false.
    const bool handled = args->handled;
    release(reinterpret_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args));
    return handled;
}

std::optional<Response> fetch(std::size_t index, const std::wstring& uri, const std::wstring& range) {
    return viewAt(index).fetch(uri, range);
}

// Only raises the event; the record does not change, so the view can still be navigated
// afterwards.
void pageUnresponsive(std::size_t index) {
    View& target = viewAt(index);
    auto* args = new ProcessFailedArgs;
    args->lpVtbl = &processFailedTable;
    args->kind = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE;
    target.processFailed.raise(target.com(), reinterpret_cast<ICoreWebView2ProcessFailedEventArgs*>(args));
    release(reinterpret_cast<ICoreWebView2ProcessFailedEventArgs*>(args));
}

// Delivered at once. The source is passed on as given and need not match the page that is loaded,
// so a test can post as any origin. A closed view has no handlers left, and the message goes
// nowhere.
void postFromPage(std::size_t index, const std::wstring& source, const std::wstring& message, bool asJson) {
    View& target = viewAt(index);
    auto* args = new MessageArgs;
    args->lpVtbl = &messageTable;
    args->source = source;
    args->message = message;
    args->asJson = asJson;
    target.webMessageReceived.raise(target.com(), reinterpret_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args));
    release(reinterpret_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args));
}

}  // namespace quillion::testing::fake_webview2
