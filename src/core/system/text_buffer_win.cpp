#include "core/system/text_buffer.hpp"

namespace quillion {

// Large pages on Windows need a privilege that ordinary users lack; a plain reservation.
void reserveText(std::string& text, std::size_t bytes) { text.reserve(bytes); }

}  // namespace quillion
