#pragma once
// Unsaved edits the close could not keep anywhere, told before the window goes: a message
// box over the window that closes by itself after timeoutMs, so a close nobody watches (a
// logout) still ends. Window thread only; blocks in the box's own message loop.
#include <windows.h>

#include <string>

namespace quillion::win {

inline constexpr UINT lossMessageTimeoutMs = 120000;

void showLossMessage(HWND owner, const std::string& lost, UINT timeoutMs = lossMessageTimeoutMs);

}  // namespace quillion::win
