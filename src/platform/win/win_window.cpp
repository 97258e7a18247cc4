/*
 * Creates the main window hidden, sizes it for its monitor and turns its messages into calls on
 * the owner's WindowEvents. Messages reach the object through a pointer that procedure stores in
 * the window's user data at WM_NCCREATE and handle clears at WM_DESTROY. A null window_ means the
 * window has gone, which turns late calls into no-ops. A close goes from requestClose to the
 * page's answer or the grace timer, then to finishClose, and WM_DESTROY posts the quit that ends
 * runMessageLoop.
 */
#include "platform/win/win_window.hpp"

#include <dwmapi.h>

#include <string_view>

namespace quillion::win {
namespace {

constexpr UINT_PTR closeGraceTimer = 1;

// MulDiv rounds to the nearest pixel, and 96 DPI is a scale of one: 1180 at 144 DPI gives 1770.
int scaled(int deviceIndependent, UINT dpi) { return ::MulDiv(deviceIndependent, static_cast<int>(dpi), 96); }

// Light or dark title bar as the system's app mode says; high contrast keeps its own.
bool appsUseDarkMode() {
    HIGHCONTRASTW contrast{sizeof contrast};
    if (::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON)) {
        return false;
    }
    // Stays 1 when the registry value can't be read, so the title bar is then light.
    DWORD light = 1;
    DWORD size = sizeof light;
    ::RegGetValueW(HKEY_CURRENT_USER,
                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    return light == 0;
}

}  // namespace

MainWindow::MainWindow(WindowThread& thread, WindowEvents events)
    : thread_(thread), events_(std::move(events)) {}

MainWindow::~MainWindow() {
    if (window_) ::DestroyWindow(window_);
    if (background_) ::DeleteObject(background_);
}

bool MainWindow::create() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    background_ = ::CreateSolidBrush(backgroundColour);
    WNDCLASSEXW windowClass{sizeof windowClass};
    windowClass.lpfnWndProc = &MainWindow::procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(applicationIconId));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background_;
    windowClass.lpszClassName = windowClassName;
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        lastError_ = ::GetLastError();
        return false;
    }
    // The last argument comes back to procedure in WM_NCCREATE. The size is still unscaled, as the
    // DPI is known only once the window is on a monitor.
    window_ = ::CreateWindowExW(0, windowClassName, windowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, initialWidth, initialHeight, nullptr, nullptr,
                                instance, this);
    if (window_ == nullptr) {
        lastError_ = ::GetLastError();
        return false;
    }
    thread_.attach(window_);
    followSystemTheme();

    // Sized for the monitor it landed on, centred in that monitor's work area.
    const UINT dpi = ::GetDpiForWindow(window_);
    const int width = scaled(initialWidth, dpi);
    const int height = scaled(initialHeight, dpi);
    MONITORINFO monitor{sizeof monitor};
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // Offsets start from the work area's own corner, which need not be 0, 0. At 144 DPI a 1770 by
    // 1140 window in a 2560 by 1400 area lands 395 right and 130 down from it.
    const RECT& work = monitor.rcWork;
    ::SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void MainWindow::show() {
    if (!window_) return;
    shown_ = true;
    ::ShowWindow(window_, ::IsIconic(window_) ? SW_RESTORE : SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
    ::SetFocus(window_);
}

void MainWindow::bringToFront() {
    if (shown_) show();
}

void MainWindow::restore() {
    if (window_ && (::IsIconic(window_) || ::IsZoomed(window_))) ::ShowWindow(window_, SW_RESTORE);
}

void MainWindow::requestClose() {
    if (window_ == nullptr || closeAsked_) return;  // a second click changes nothing
    if (!events_.askPageToFinish) {
        finishClose();
        return;
    }
    // The flag and the timer are set first, so an answer given before askPageToFinish returns
    // finds both in place.
    closeAsked_ = true;
    ::SetTimer(window_, closeGraceTimer, closeGraceMs, nullptr);
    // Called at most once by the page's side; by then the window may have gone.
    events_.askPageToFinish([this, window = window_] {
        // After WM_DESTROY window_ is null and no longer matches, so a late answer does nothing.
        // This must run on the window's thread, because DestroyWindow works only there.
        if (window_ == window) finishClose();
    });
}

// closeAsked_ stays set, so another close request doesn't start the timer again; the page's answer
// still closes the window.
void MainWindow::stopCloseGrace() {
    if (window_) ::KillTimer(window_, closeGraceTimer);
}

void MainWindow::finishClose() {
    if (window_ == nullptr) return;
    ::KillTimer(window_, closeGraceTimer);
    ::DestroyWindow(window_);
}

void MainWindow::followSystemTheme() {
    const BOOL dark = appsUseDarkMode() ? TRUE : FALSE;
    // Attribute 20 is the immersive dark mode of Windows 10 build 18985 and later; 19 the one
    // before it. Older systems refuse both, and the title bar stays light.
    if (FAILED(::DwmSetWindowAttribute(window_, 20, &dark, sizeof dark))) {
        ::DwmSetWindowAttribute(window_, 19, &dark, sizeof dark);
    }
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Stored now because CreateWindowExW has not returned yet, and the messages it sends
        // meanwhile are handled through window_.
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, or after WM_DESTROY such as WM_NCDESTROY, get the
    // default handling.
    if (self == nullptr || self->window_ != window) return ::DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case runQueuedMessage:
            thread_.runQueued();
            return 0;
        case WM_GETMINMAXINFO: {
            const UINT dpi = ::GetDpiForWindow(window_);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {scaled(minimumWidth, dpi), scaled(minimumHeight, dpi)};
            return 0;
        }
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                           suggested->right - suggested->left, suggested->bottom - suggested->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            if (events_.resized) {
                RECT client{};
                ::GetClientRect(window_, &client);
                events_.resized(client);
            }
            return 0;
        case WM_SETTINGCHANGE:
            if (lParam && std::wstring_view(reinterpret_cast<const wchar_t*>(lParam)) == L"ImmersiveColorSet") {
                followSystemTheme();
            }
            break;
        case WM_COPYDATA:
            if (events_.handOver) {
                // The data is valid only until this message returns, so the handler must copy what
                // it keeps.
                events_.handOver(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            // Returning 0 keeps DefWindowProcW from destroying the window before the page has
            // answered.
            requestClose();
            return 0;
        case WM_TIMER:
            if (wParam == closeGraceTimer) {
                // A timer repeats until killed, and closeGraceRanOut may show a message that keeps
                // the thread dispatching. If the page answers meanwhile, the window is gone and
                // finishClose does nothing.
                stopCloseGrace();
                if (events_.closeGraceRanOut) events_.closeGraceRanOut();
                finishClose();
                return 0;
            }
            break;
        case WM_DESTROY: {
            thread_.detach();
            // Kept in a local because window_ must be null from here on, while the user data still
            // has to be cleared.
            const HWND window = window_;
            window_ = nullptr;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            ::PostQuitMessage(0);
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

void runMessageLoop() {
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop on
    // both.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

}  // namespace quillion::win
