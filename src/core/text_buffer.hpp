#pragma once
// Room for a whole document's text. On the machines Quillion runs on, touching each fresh
// 4 KiB page of a large buffer for the first time costs more than copying into it; one
// implementation per platform (text_buffer_posix.cpp) asks for large pages where it can.
#include <cstddef>
#include <string>

namespace quillion {

// Reserves room for at least bytes in text (as std::string::reserve), before anything is
// written there.
void reserveText(std::string& text, std::size_t bytes);

}  // namespace quillion
