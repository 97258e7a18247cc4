#pragma once
// The JavaScript the shell installs before the page's own script (window.bridge,
// window.bridgeEvents) and the snippet that delivers one back-end event.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/dispatcher.hpp"

namespace quillion::bridge {

// postExpression: a JS expression of a function (text) -> Promise<text of an answer>,
// e.g. "(m) => window.webkit.messageHandlers.quillion.postMessage(m)"; evaluated once,
// when the script runs. Every call posts {"secret", "method", "args"} as JSON text.
// mediaBase: where the shell serves local pictures and videos, up to and with the "/" that
// precedes a file's path; the page reads it as window.bridge.mediaBase.
std::string bridgeScript(std::string_view secret, std::string_view postExpression,
                         std::string_view mediaBase);

// The JSON text the post function's promise resolves with, which the bridge script turns
// into a resolved value or a plain-string rejection.
std::string encodeAnswer(const Answer& answer);

// Calls the page's subscribers of name with payload, through the delivery function that the
// bridge script of this launch's secret keeps out of the page's reach.
std::string eventScript(std::string_view secret, std::string_view name,
                        const nlohmann::ordered_json& payload);

}  // namespace quillion::bridge
