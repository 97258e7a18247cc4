#pragma once
// Which messages reach the Dispatcher: only from our own page (origin) carrying this
// launch's secret. Everything else is dropped unanswered.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillion::bridge {

inline constexpr std::string_view appScheme = "quillion";
inline constexpr std::string_view appOrigin = "quillion://app";
inline constexpr std::string_view appStartUrl = "quillion://app/index.html";

// A fresh random secret for this launch (hex).
std::string makeLaunchSecret();

bool isAppPage(std::string_view uri);

// Whether given is secret, taking as long for a wrong first character as for a wrong last.
bool sameSecret(std::string_view given, std::string_view secret);

struct CallMessage {
    std::string method;
    nlohmann::json args;  // always an array
};

// body: the JSON the bridge script posted; pageUri: the sending page's address.
std::optional<CallMessage> acceptCall(std::string_view body, std::string_view pageUri,
                                      std::string_view secret);

}  // namespace quillion::bridge
