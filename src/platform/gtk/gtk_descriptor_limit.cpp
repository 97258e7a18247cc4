/*
 * Reads the descriptor limits and writes them back with the soft one equal to the hard one.
 */
#include "platform/gtk/gtk_descriptor_limit.hpp"

#include <sys/resource.h>

namespace quillion::gtk {

bool raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur == limit.rlim_max) return true;
    // Going as far as rlim_max needs no privilege.
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace quillion::gtk
