#pragma once
// The web view runtime: finding it and, when it is missing or too old, offering to install
// it before any window is shown.
#include <string>

#include "core/error.hpp"

namespace quillion::win {

inline constexpr const char* minimumRuntimeVersion = "94.0.992.31";

// The installed runtime's version as the system's updater records it, or "" when none is.
std::string installedRuntimeVersion();

// Compares dotted versions part by part as numbers: negative, zero or positive.
int compareVersions(const std::string& a, const std::string& b);

// Asks the user when the runtime is missing or too old ("Missing Requirements", OK and
// Cancel). Cancel fails with "WebView2 runtime not installed". OK downloads the vendor's
// installer over HTTPS, runs it only when its signature is valid and the vendor's, waits
// and deletes it; a failed download or run is shown in an "Error" box and returned. An
// installer that ends with a non-zero code is reported in an "Error" box and start-up goes
// on.
Result<void> ensureRuntime();

}  // namespace quillion::win
