/*
 * Builds the version line from the build's own version and the loaded library's numbers, and looks
 * for the option that requests it.
 */
#include "platform/gtk/gtk_version.hpp"

#include <string_view>

#include <webkit/webkit.h>

namespace quillion::gtk {

std::string versionText() {
    return "Quillion " QUILLION_VERSION " (WebKitGTK " + std::to_string(webkit_get_major_version()) +
           "." + std::to_string(webkit_get_minor_version()) + "." +
           std::to_string(webkit_get_micro_version()) + ")";
}

// Matches the whole argument, so "--version=1" does not count.
bool asksForVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") return true;
    }
    return false;
}

}  // namespace quillion::gtk
