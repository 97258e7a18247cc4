#pragma once
// The application window: title, icon, background, initial and minimum size (device-
// independent pixels scaled to the monitor), centred in the work area, hidden until shown.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/win_window_thread.hpp"

namespace quillion::win {

inline constexpr const wchar_t* windowClassName = L"QuillionMainWindow";
inline constexpr const wchar_t* windowTitle = L"Quillion";
inline constexpr int initialWidth = 1180;
inline constexpr int initialHeight = 760;
inline constexpr int minimumWidth = 820;
inline constexpr int minimumHeight = 560;
inline constexpr COLORREF backgroundColour = RGB(0x12, 0x16, 0x1C);
inline constexpr int applicationIconId = 3;

// How long a close waits for the page to finish what it must keep (its pending autosave).
inline constexpr UINT closeGraceMs = 3000;

// What the window tells its owner; each runs on the window's thread.
struct WindowEvents {
    // The window was asked to close (close button, Alt+F4, Quit): the page is asked to
    // finish up and calls done when it has; the window closes then, or after closeGraceMs
    // at the latest. Without it the window closes at once.
    std::function<void(std::function<void()> done)> askPageToFinish;
    // closeGraceMs passed before the page called done: the window closes right after this
    // returns (which may first show a message the user must read).
    std::function<void()> closeGraceRanOut;
    // The client area changed size (for the web view that fills it).
    std::function<void(RECT client)> resized;
    // A later launch's hand-over arrived (see win_single_instance).
    std::function<void(const COPYDATASTRUCT&)> handOver;
};

class MainWindow {
public:
    MainWindow(WindowThread& thread, WindowEvents events);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the hidden window; false with the system's error in lastError().
    bool create();
    HWND handle() const { return window_; }
    DWORD lastError() const { return lastError_; }

    void show();  // shown in the normal state and brought to the front
    // As show(), once show() has shown it: before the page's first load it stays hidden.
    void bringToFront();
    void restore();  // back to normal size and position from minimised or maximised
    // Asks the page first (see WindowEvents), as the close button does.
    void requestClose();
    // The close waits past closeGraceMs from now on (a message the user must read first);
    // done, called as before, still closes.
    void stopCloseGrace();

private:
    void finishClose();
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void followSystemTheme();

    WindowThread& thread_;
    WindowEvents events_;
    HWND window_ = nullptr;
    HBRUSH background_ = nullptr;
    DWORD lastError_ = 0;
    bool closeAsked_ = false;
    bool shown_ = false;
};

// Runs the thread's message loop until the window has gone.
void runMessageLoop();

}  // namespace quillion::win
