#pragma once
// Serves the interface folder to the web view on our own secure scheme (quillion://app/).
#include <webkit/webkit.h>

#include "core/embedded_tree.hpp"

namespace quillion::gtk {

// folder must outlive the context (it is the App's, which lives for the whole process).
void registerAppScheme(WebKitWebContext* context, const EmbeddedTree& folder);

}  // namespace quillion::gtk
