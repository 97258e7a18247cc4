#include "core/system/text_buffer.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace quillion {
namespace {

constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;

}  // namespace

void reserveText(std::string& text, std::size_t bytes) {
    const bool fresh = bytes > text.capacity();
    text.reserve(bytes);
    if (!fresh || bytes < 4 * largePage) return;
#ifdef MADV_HUGEPAGE
    // Only the whole large pages inside the block, which nothing has touched yet; a system
    // without them ignores the hint, and the text works the same either way.
    const auto start = reinterpret_cast<std::uintptr_t>(text.data()) + text.size() + 1;
    const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(text.data()) + text.capacity()) &
                               ~(largePage - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

}  // namespace quillion
