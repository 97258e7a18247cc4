#include "platform/win/win_loss_message.hpp"

#include <string_view>

#include "core/system/wide_text_win.hpp"

namespace quillion::win {
namespace {

// The box is a dialog of this thread: closing it is what its OK button does.
void CALLBACK closeTheBox(HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t name[16] = {};
            if (::GetClassNameW(window, name, 16) && std::wstring_view(name) == L"#32770") {
                ::PostMessageW(window, WM_CLOSE, 0, 0);
            }
            return TRUE;
        },
        0);
}

}  // namespace

void showLossMessage(HWND owner, const std::string& lost, UINT timeoutMs) {
    const UINT_PTR timer = ::SetTimer(nullptr, 0, timeoutMs, closeTheBox);
    const std::wstring text = L"Your unsaved edits could not be kept.\n\n" + toWide(lost);
    ::MessageBoxW(owner, text.c_str(), L"Edits not kept", MB_OK | MB_ICONERROR);
    ::KillTimer(nullptr, timer);
}

}  // namespace quillion::win
