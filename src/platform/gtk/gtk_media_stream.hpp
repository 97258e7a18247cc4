#pragma once
// A GInputStream over part of a local media file, read as the web view asks for it, so that
// a long video is never read whole into memory.
#include <cstdint>

#include <gio/gio.h>

#include "core/media_file.hpp"

namespace quillion::gtk {

// The stream of length bytes of file from offset (transfer full).
GInputStream* newMediaStream(MediaFile file, std::uint64_t offset, std::uint64_t length);

}  // namespace quillion::gtk
