#pragma once
// Our own secure scheme: the interface folder on quillion://app/, and the document's own
// pictures and videos on quillion://local/<media token>/.
#include <string>

#include <webkit/webkit.h>

#include "core/embedded_tree.hpp"

namespace quillion::gtk {

// folder must outlive the context (it is the App's, which lives for the whole process).
void registerAppScheme(WebKitWebContext* context, const EmbeddedTree& folder, std::string mediaToken);

// Where the page finds local media: "quillion://local/<media token>/".
std::string mediaBaseOf(const std::string& mediaToken);

}  // namespace quillion::gtk
