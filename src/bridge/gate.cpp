/*
 * Creates the launch secret and decides whether a posted message becomes a call. The page address
 * is checked before the body is parsed, then the message's shape, and the secret last; any failure
 * gives nothing, without a reason.
 */
#include "bridge/gate.hpp"

#include <algorithm>
#include <cctype>
#include <random>

#include "bridge/json_reader.hpp"

namespace quillion::bridge {

std::string makeLaunchSecret() {
    std::random_device source;
    static constexpr char digits[] = "0123456789abcdef";
    std::string secret;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        // Each 32-bit word gives eight hex digits, lowest four bits first, so the secret has 32
        // digits.
        for (int i = 0; i < 8; ++i, bits >>= 4) secret += digits[bits & 0xF];
    }
    return secret;
}

bool isAppPage(std::string_view uri) {
    const std::string prefix = std::string(appOrigin) + "/";
    if (uri.size() < prefix.size()) return false;
    // Scheme and host compare without regard to case; the path may be anything.
    return std::equal(prefix.begin(), prefix.end(), uri.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

bool sameSecret(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Differences are gathered over the full length instead of stopping at the first one; only
        // a wrong length returns early.
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

std::optional<CallMessage> acceptCall(std::string_view body, std::string_view pageUri,
                                      std::string_view secret) {
    // An unset secret refuses every call, since an empty one would otherwise match an empty
    // "secret" member.
    if (secret.empty() || !isAppPage(pageUri)) return std::nullopt;
    nlohmann::json message = readJson(body);
    if (!message.is_object()) return std::nullopt;
    const auto given = message.find("secret");
    const auto method = message.find("method");
    const auto args = message.find("args");
    // The types are checked first because get_ref throws on a value that isn't a string.
    if (given == message.end() || !given->is_string() || method == message.end() ||
        !method->is_string() || args == message.end() || !args->is_array()) {
        return std::nullopt;
    }
    if (!sameSecret(given->get_ref<const std::string&>(), secret)) return std::nullopt;
    return CallMessage{method->get<std::string>(), std::move(*args)};
}

}  // namespace quillion::bridge
