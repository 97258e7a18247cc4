/*
 * Converts text between UTF-8 and UTF-16 by measuring the result with one system call and filling
 * a string of that size with a second; error texts take the same route back to UTF-8.
 */
#include "core/system/wide_text_win.hpp"

#include <climits>
#include <cstdio>

namespace quillion {

std::wstring toWide(std::string_view utf8) {
    // The system call takes its length as an int and fails on 0, so empty and larger texts both
    // give an empty result.
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string toUtf8(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string systemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, which is why its address is passed and LocalFree must
    // release it.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        // Codes of components without texts of their own (such as downloads) in their usual form.
        char code[32];
        // Eight padded digits: 5 gives "error 0x00000005", 16 characters plus the terminator.
        std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(error));
        return code;
    }
    // Copied out before the buffer is freed.
    std::string text = toUtf8(std::wstring_view(buffer, length));
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace quillion
