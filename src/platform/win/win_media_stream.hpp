#pragma once
// An IStream over part of a local media file, read as WebView2 asks for it, so that a long
// video is never read whole into memory.
#include <windows.h>
#include <objidl.h>

#include <cstdint>

#include "core/media/media_file.hpp"

namespace quillion::win {

// The stream of length bytes of file from offset, with one reference for the caller.
IStream* newMediaStream(MediaFile file, std::uint64_t offset, std::uint64_t length);

}  // namespace quillion::win
