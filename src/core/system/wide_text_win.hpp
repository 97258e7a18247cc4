#pragma once
// Windows only: the program's texts are UTF-8 and the system's calls take UTF-16, so every
// call converts at its edge.
#include <windows.h>

#include <string>
#include <string_view>

namespace quillion {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// The system's own text for an error code, without the line break it ends with.
std::string systemMessage(DWORD error);

}  // namespace quillion
