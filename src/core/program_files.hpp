#pragma once
// The files compiled into the running executable: its page at "ui/dist". Each executable
// defines this in a file the build generates (quillion_add_program in cmake/Page.cmake).
#include <span>

#include "core/embedded_tree.hpp"

namespace quillion {

std::span<const EmbeddedFile> programFiles();

}  // namespace quillion
