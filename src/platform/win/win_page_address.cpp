/*
 * Translates the web view's https addresses into bridge addresses, or into bare paths for the page
 * and media origins.
 */
#include "platform/win/win_page_address.hpp"

#include "bridge/gate.hpp"

namespace quillion::win {

std::string asBridgeAddress(std::string_view webViewAddress) {
    const std::string prefix = std::string(pageOrigin) + "/";
    if (!webViewAddress.starts_with(prefix)) return std::string(webViewAddress);
    return std::string(bridge::appOrigin) + "/" + std::string(webViewAddress.substr(prefix.size()));
}

namespace {

std::string pathUnder(std::string_view origin, std::string_view webViewAddress) {
    if (!webViewAddress.starts_with(origin)) return {};
    std::string_view rest = webViewAddress.substr(origin.size());
    if (!rest.empty() && rest[0] != '/' && rest[0] != '?' && rest[0] != '#') return {};
    rest = rest.substr(0, rest.find_first_of("?#"));
    return rest.empty() ? std::string("/") : std::string(rest);
}

}  // namespace

std::string pagePathOf(std::string_view webViewAddress) { return pathUnder(pageOrigin, webViewAddress); }

std::string mediaPathOf(std::string_view webViewAddress) { return pathUnder(mediaOrigin, webViewAddress); }

}  // namespace quillion::win
