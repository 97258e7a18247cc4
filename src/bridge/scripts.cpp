/*
 * Builds the script that sets up the page's bridge, and the texts that later travel to it: answers
 * to calls and event deliveries. The sides must agree on two things: the shape of an answer, which
 * encodeAnswer writes and the script's call function reads, and the name of the delivery function,
 * which bridgeScript defines and eventScript calls. Both derive that name from the same secret, so
 * an event script works only in a page whose bridge script was made with that secret and has
 * already run.
 */
#include "bridge/scripts.hpp"

#include "bridge/json_text.hpp"

namespace quillion::bridge {
namespace {

// The secret is appended to this to name the window property. The property is defined without
// enumerable, so listing window's keys does not show it.
constexpr std::string_view eventDeliveryPrefix = "__quillionEvents_";

// A JSON string is also a valid JavaScript literal, quotes included, so the placeholders in the
// template stand without quotes of their own.
std::string jsString(std::string_view text) {
    std::string literal;
    appendJsonString(literal, text);
    return literal;
}

// Placeholders @SECRET@, @POST@, @METHODS@, @MEDIA@ and @DELIVERY@ are filled in by
// bridgeScript.
constexpr std::string_view bridgeTemplate = R"JS((() => {
  "use strict";
  const secret = @SECRET@;
  const post = (@POST@);
  const methodNames = @METHODS@;

  const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
  // The back end reads strict UTF-8, which has no half of a surrogate pair. The engine's
  // own check comes first: the search takes a tenth of a second on a long document.
  const wellFormed = (key, value) =>
    typeof value !== "string" || value.isWellFormed?.() ? value : value.replace(loneSurrogate, "\uFFFD");
  const asText = (value) =>
    value !== null && typeof value === "object" && "message" in value
      ? String(value.message)
      : String(value);

  // Resolves with the answer's value, or rejects with its error as a plain string.
  const call = (method, args) =>
    new Promise((resolve, reject) => {
      const message = JSON.stringify({ secret, method, args }, wellFormed);
      Promise.resolve()
        .then(() => post(message))
        .then((text) => {
          const answer = typeof text === "string" ? JSON.parse(text) : text;
          if (answer !== null && typeof answer === "object" && answer.ok === true) {
            resolve(answer.value === undefined ? null : answer.value);
          } else {
            reject(answer !== null && typeof answer === "object" && typeof answer.error === "string"
              ? answer.error
              : "the back end gave no answer");
          }
        })
        .catch((error) => reject(asText(error)));
    }).catch((error) => Promise.reject(typeof error === "string" ? error : asText(error)));

  const subscribers = new Map();
  const subscribe = (name, handler) => {
    if (typeof handler !== "function") {
      throw new TypeError("bridgeEvents.subscribe needs a handler function");
    }
    const key = String(name);
    const subscription = { handler };
    if (!subscribers.has(key)) subscribers.set(key, new Set());
    subscribers.get(key).add(subscription);
    return () => {
      const handlers = subscribers.get(key);
      if (handlers !== undefined && handlers.delete(subscription) && handlers.size === 0) {
        subscribers.delete(key);
      }
    };
  };
  const deliver = (name, ...payload) => {
    const handlers = subscribers.get(name);
    if (handlers === undefined) return;
    for (const subscription of [...handlers]) {
      if (!handlers.has(subscription)) continue;
      try {
        subscription.handler(...payload);
      } catch (error) {
        console.error(error);
      }
    }
  };

  const app = {};
  for (const name of methodNames) app[name] = (...args) => call(name, args);
  Object.defineProperty(window, "bridge", {
    value: Object.freeze({ app: Object.freeze({ App: Object.freeze(app) }), mediaBase: @MEDIA@ }),
    enumerable: true,
  });
  Object.defineProperty(window, "bridgeEvents", {
    value: Object.freeze({ subscribe }),
    enumerable: true,
  });
  Object.defineProperty(window, @DELIVERY@, { value: deliver });
})();
)JS";

// Replaces the first match only and leaves the text unchanged when there is none. Each search
// starts again at the beginning, so a value already filled in must not contain the text of a
// placeholder filled in later; that copy would be found first.
void replaceOnce(std::string& text, std::string_view placeholder, std::string_view value) {
    const auto at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string bridgeScript(std::string_view secret, std::string_view postExpression,
                         std::string_view mediaBase) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    // The script makes one function on window.bridge.app.App for each of these names, so a method
    // missing from the list cannot be called from the page by name.
    for (const std::string& name : boundMethodNames()) names.push_back(name);
    std::string script(bridgeTemplate);
    replaceOnce(script, "@SECRET@", jsString(secret));
    // Inserted as code, not through jsString: as a quoted string it could not be called as
    // post(message). The template puts it in parentheses, so an arrow function works as it is.
    replaceOnce(script, "@POST@", postExpression);
    replaceOnce(script, "@METHODS@", jsonText(names));
    replaceOnce(script, "@MEDIA@", jsString(mediaBase));
    replaceOnce(script, "@DELIVERY@",
                jsString(std::string(eventDeliveryPrefix) + std::string(secret)));
    return script;
}

// The envelope is written by hand so that a large value goes straight into the final text, without
// first being copied into another JSON object. A value of 5 gives {"ok":true,"value":5}. The
// script resolves only when ok is exactly true, and otherwise passes error on if it is a string.
std::string encodeAnswer(const Answer& answer) {
    std::string text;
    if (answer.ok) {
        text = R"({"ok":true,"value":)";
        appendJsonText(text, answer.value);
    } else {
        text = R"({"ok":false,"error":)";
        appendJsonString(text, answer.error);
    }
    text += '}';
    return text;
}

std::string eventScript(std::string_view secret, std::string_view name,
                        const nlohmann::ordered_json& payload) {
    // For secret "s1", name "saved" and payload {"n":1} the result is
    // window["__quillionEvents_s1"]("saved", {"n":1}); with the payload as a single argument. An
    // array is not spread either: handlers receive it whole.
    std::string script = "window[" + jsString(std::string(eventDeliveryPrefix) + std::string(secret)) +
                         "](" + jsString(name) + ", ";
    appendJsonText(script, payload);
    script += ");";
    return script;
}

}  // namespace quillion::bridge
