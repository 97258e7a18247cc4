#pragma once
// Room for a whole document's text. Filling a fresh large buffer takes one page fault per
// 4 KiB; in a virtual machine each fault can cost more than copying its page, and a 50 MB
// document then spends most of its time there. One implementation per platform
// (text_buffer_posix.cpp, text_buffer_win.cpp) asks for large pages where the system offers them.
#include <cstddef>
#include <string>

namespace quillion {

// Reserves room for at least bytes in text (as std::string::reserve), before anything is
// written there.
void reserveText(std::string& text, std::size_t bytes);

}  // namespace quillion
