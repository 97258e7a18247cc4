#pragma once
// The program keeps a descriptor for every file it writes, watches or serves; the system's
// usual soft limit (1024) is far below what it may have, and a local process that opens
// connections to the media server must not leave autosave without one.

namespace quillion::gtk {

// Raises the soft limit on open descriptors to the hard limit; false when it could not
// (the limit then stays as it was).
bool raiseDescriptorLimit();

}  // namespace quillion::gtk
