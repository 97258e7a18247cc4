#pragma once
// What `quillion --version` prints: the program's name and version and the WebKitGTK it
// runs on (the library loaded, which may be newer than the one it was built against).
#include <string>

namespace quillion::gtk {

// "Quillion 1.0.0 (WebKitGTK 2.48.3)"
std::string versionText();

// True when the arguments after the program's name include --version.
bool asksForVersion(int argc, char** argv);

}  // namespace quillion::gtk
