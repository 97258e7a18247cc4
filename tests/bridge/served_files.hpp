#pragma once
// tests/bridge/served_files embedded at "test/page" by quillion_embed_folder.
#include <span>

#include "core/embedded_tree.hpp"

namespace quillion::testing {

std::span<const EmbeddedFile> testPage();

}  // namespace quillion::testing
