#pragma once
// Decodes a page call (method name + JSON argument array), runs it on the App and turns
// the result into an answer. Portable: no GTK, no WebKit.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app.hpp"

namespace quillion::bridge {

struct Answer {
    bool ok = true;
    nlohmann::ordered_json value;  // a record, or null
    std::string error;             // the rejection text when !ok
};

// What a call's argument must be; every kind is a text on the page's side. optionalText: a
// text the call may leave off, only after every other parameter. path: a file's path,
// normalised before the call runs; one normalizePath refuses is refused with its error.
// pathOrNone: as path, but "" stands for no path. suggestedPath: a place to start from, none
// when "" or when it names no usable path: a suggestion never fails a call.
enum class Parameter { text, optionalText, path, pathOrNone, suggestedPath };

struct BoundCall {
    std::string name;
    std::vector<Parameter> parameters;
};

// The calls of window.bridge.app.App, as the dispatcher's table declares them, in its order:
// the one list of what the page may call.
const std::vector<BoundCall>& boundCalls();
// Their names, in the same order.
const std::vector<std::string>& boundMethodNames();

class Dispatcher {
public:
    explicit Dispatcher(App& app);
    // Blocking; run it on a thread of its own. Unknown methods and bad arguments give a
    // rejection ("error parsing arguments: ..."), never a missing answer.
    Answer call(std::string_view method, const nlohmann::json& args) const;
    // What every shell does with a message the page posted: admits it (body, sent from
    // pageUri, with this launch's secret), runs its call and encodes the answer; nothing
    // when the message is refused, which gets no answer. Blocking, as call. body is let go
    // once read, before the call runs: it can hold a whole document.
    std::optional<std::string> answerMessage(std::string body, std::string_view pageUri,
                                             std::string_view secret) const;

private:
    App& app_;
};

}  // namespace quillion::bridge
