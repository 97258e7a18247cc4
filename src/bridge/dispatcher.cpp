#include "bridge/dispatcher.hpp"

#include <functional>
#include <optional>

namespace quillion::bridge {
namespace {

using Json = nlohmann::ordered_json;

enum class Parameter { text, textList };

// The decoded arguments of one call, in order. Texts refer into the call's arguments: a
// document's content is not copied on its way to the App.
struct Arguments {
    std::vector<const std::string*> texts;
    std::vector<std::string> list;

    const std::string& text(std::size_t index) const { return *texts[index]; }
};

const std::string noText;

struct Method {
    std::string name;
    std::vector<Parameter> parameters;
    std::function<Answer(App&, const Arguments&)> run;
};

Answer resolved(Json value) { return Answer{true, std::move(value), {}}; }
Answer rejected(std::string error) { return Answer{false, nullptr, std::move(error)}; }

Answer answerWith(Result<Document> result) {
    if (!result) return rejected(result.error().message);
    return resolved(toJson(std::move(*result)));
}

Answer answerWith(Result<std::optional<Document>> result) {
    if (!result) return rejected(result.error().message);
    if (!*result) return resolved(nullptr);
    return resolved(toJson(std::move(**result)));
}

Answer answerWith(Result<void> result) {
    if (!result) return rejected(result.error().message);
    return resolved(nullptr);
}

Answer answerWith(Result<std::string> result) {
    if (!result) return rejected(result.error().message);
    return resolved(std::move(*result));
}

// Only what the page compares: the time in the form of a record's, and the size.
Answer answerWith(Result<std::optional<FileFacts>> result) {
    if (!result) return rejected(result.error().message);
    if (!*result) return resolved(nullptr);
    return resolved(Json{{"modifiedAt", formatModifiedAt((*result)->modifiedAt)}, {"size", (*result)->size}});
}

const std::vector<Method>& methods() {
    using enum Parameter;
    static const std::vector<Method> table = {
        {"GetStartupDocument", {}, [](App& app, const Arguments&) {
             return answerWith(app.GetStartupDocument());
         }},
        {"NewDocument", {}, [](App& app, const Arguments&) {
             return resolved(toJson(app.NewDocument()));
         }},
        {"OpenMarkdownDialog", {}, [](App& app, const Arguments&) {
             return answerWith(app.OpenMarkdownDialog());
         }},
        {"OpenMarkdownPath", {text}, [](App& app, const Arguments& args) {
             return answerWith(app.OpenMarkdownPath(args.text(0)));
         }},
        {"SaveMarkdown", {text, text}, [](App& app, const Arguments& args) {
             return answerWith(app.SaveMarkdown(args.text(0), args.text(1)));
         }},
        {"SaveMarkdownAs", {text, text}, [](App& app, const Arguments& args) {
             return answerWith(app.SaveMarkdownAs(args.text(0), args.text(1)));
         }},
        {"SaveMarkdownBeside", {text, text}, [](App& app, const Arguments& args) {
             return answerWith(app.SaveMarkdownBeside(args.text(0), args.text(1)));
         }},
        {"SaveMarkdownRecovered", {text, text}, [](App& app, const Arguments& args) {
             return answerWith(app.SaveMarkdownRecovered(args.text(0), args.text(1)));
         }},
        {"TakeStartupNotices", {}, [](App& app, const Arguments&) {
             return resolved(app.TakeStartupNotices());
         }},
        {"WatchMarkdownPath", {text}, [](App& app, const Arguments& args) {
             return answerWith(app.WatchMarkdownPath(args.text(0)));
         }},
        {"ExamineMarkdownPath", {text}, [](App& app, const Arguments& args) {
             return answerWith(app.ExamineMarkdownPath(args.text(0)));
         }},
        {"OpenFromArgs", {textList}, [](App& app, const Arguments& args) {
             app.OpenFromArgs(args.list);
             return resolved(nullptr);
         }},
        {"ShowWindow", {}, [](App& app, const Arguments&) {
             app.ShowWindow();
             return resolved(nullptr);
         }},
        {"Quit", {}, [](App& app, const Arguments&) {
             app.Quit();
             return resolved(nullptr);
         }},
        // The interface folder is for the shell, not the page: the page learns nothing.
        {"Assets", {}, [](App&, const Arguments&) { return resolved(nullptr); }},
    };
    return table;
}

const Method* findMethod(std::string_view name) {
    for (const Method& method : methods()) {
        if (method.name == name) return &method;
    }
    return nullptr;
}

std::string fullName(std::string_view method) { return "app.App." + std::string(method); }

// The decoding error's text, or nothing when every argument fits its parameter.
std::optional<std::string> decode(const Method& method, const nlohmann::json& args,
                                  Arguments& decoded) {
    for (std::size_t i = 0; i < method.parameters.size(); ++i) {
        const nlohmann::json& arg = args[i];
        const std::string position =
            "argument " + std::to_string(i + 1) + " of " + fullName(method.name);
        if (method.parameters[i] == Parameter::text) {
            if (arg.is_null()) {
                decoded.texts.push_back(&noText);
            } else if (arg.is_string()) {
                decoded.texts.push_back(&arg.get_ref<const std::string&>());
            } else {
                return position + " must be a string, not " + arg.type_name();
            }
            continue;
        }
        if (arg.is_null()) continue;
        if (!arg.is_array()) return position + " must be a list of strings, not " + arg.type_name();
        for (const nlohmann::json& item : arg) {
            if (!item.is_string() && !item.is_null()) {
                return position + " must be a list of strings, but holds a " +
                       std::string(item.type_name());
            }
            decoded.list.push_back(item.is_string() ? item.get<std::string>() : std::string());
        }
    }
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& boundMethodNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Method& method : methods()) list.push_back(method.name);
        return list;
    }();
    return names;
}

Dispatcher::Dispatcher(App& app) : app_(app) {}

Answer Dispatcher::call(std::string_view method, const nlohmann::json& args) const {
    const Method* found = findMethod(method);
    if (found == nullptr) return rejected("there is no method '" + fullName(method) + "'");
    if (!args.is_array()) {
        return rejected("error parsing arguments: the arguments to method '" + fullName(method) +
                        "' must be a list");
    }
    if (args.size() != found->parameters.size()) {
        return rejected("error parsing arguments: received " + std::to_string(args.size()) +
                        " arguments to method '" + fullName(method) + "', expected " +
                        std::to_string(found->parameters.size()));
    }
    Arguments decoded;
    if (const auto error = decode(*found, args, decoded)) {
        return rejected("error parsing arguments: " + *error);
    }
    return found->run(app_, decoded);
}

}  // namespace quillion::bridge
