#pragma once
// The built page (ui/dist) compiled into the executable at "ui/dist"; defined by the
// generated library quillion_embedded_ui.
#include <span>

#include "core/embedded_tree.hpp"

namespace quillion {

std::span<const EmbeddedFile> embeddedUi();

}  // namespace quillion
