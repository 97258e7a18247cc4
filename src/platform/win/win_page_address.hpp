#pragma once
// WebView2 1.0.1150 cannot register a scheme of its own, so the page is served on an
// https origin that no network can answer (".invalid" is reserved for that), and its
// addresses are read as the bridge's own quillion://app ones before the gate or the
// navigation rules see them.
#include <string>
#include <string_view>

namespace quillion::win {

inline constexpr std::string_view pageOrigin = "https://app.quillion.invalid";
inline constexpr std::string_view pageStartUrl = "https://app.quillion.invalid/index.html";
// The document's own pictures and videos, on an origin apart from the page's.
inline constexpr std::string_view mediaOrigin = "https://local.quillion.invalid";

// "https://app.quillion.invalid/x" as "quillion://app/x"; any other address unchanged.
std::string asBridgeAddress(std::string_view webViewAddress);

// The path of a page address, still percent-encoded, without query or fragment ("/" for
// the origin itself); "" for an address outside the page's origin.
std::string pagePathOf(std::string_view webViewAddress);

// The same for an address on the media origin.
std::string mediaPathOf(std::string_view webViewAddress);

}  // namespace quillion::win
