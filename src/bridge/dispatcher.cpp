/*
 * Runs the page's calls on the App from one static table, whose rows hold a name, the parameter
 * kinds and a function. A posted message must first pass acceptCall; call then finds the row,
 * checks the number of arguments and lets decode check and normalise them before the row's
 * function runs. What the App returns becomes an Answer, through the answerWith overload for its
 * type or in the row itself. The lists of bound calls and names are built from the same table, so
 * a new row appears there as well.
 */
#include "bridge/dispatcher.hpp"

#include <functional>
#include <optional>
#include <variant>

#include "bridge/gate.hpp"
#include "bridge/scripts.hpp"
#include "core/paths.hpp"

namespace quillion::bridge {
namespace {

using Json = nlohmann::ordered_json;

// The decoded arguments of one call, by position. Texts refer into the call's arguments: a
// document's content is not copied on its way to the App. paths holds, at a path
// parameter's position, the path normalised (none where the parameter allows none).
struct Arguments {
    // One entry for each argument sent, pointing into the caller's args or at noText. The args
    // must therefore stay alive and unchanged until the row's function has returned.
    std::vector<const std::string*> texts;
    std::vector<std::optional<NormalPath>> paths;

    const std::string& text(std::size_t index) const { return *texts[index]; }
    // Dereferences without a check: use it only at a Parameter::path position, where decode has
    // either filled the entry or refused the call. The other path kinds can leave the entry empty
    // and need pathOrNone.
    const NormalPath& path(std::size_t index) const { return *paths[index]; }
    const std::optional<NormalPath>& pathOrNone(std::size_t index) const { return paths[index]; }
};

// Stands in for a null argument, which thus reads as "". It lives as long as the program, so a
// pointer to it is still good after decode returns.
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
    // The outer Result tells failure, the inner optional tells absence: having no document is a
    // success and reaches the page as null.
    if (!*result) return resolved(nullptr);
    return resolved(toJson(std::move(**result)));
}

// A save that found another version than the one it expected answers so, not with an error:
// the page pauses autosave rather than report a failure.
Answer answerWith(Result<std::variant<Document, SaveOutcome>> result) {
    if (!result) return rejected(result.error().message);
    if (auto* document = std::get_if<Document>(&*result)) return resolved(toJson(std::move(*document)));
    // Every outcome other than goneFromDisk is told as "changed on disk", so a new SaveOutcome
    // value would reach the page under that text too.
    const bool gone = std::get<SaveOutcome>(*result) == SaveOutcome::goneFromDisk;
    return resolved(Json{{"notSaved", gone ? "gone from disk" : "changed on disk"}});
}

Answer answerWith(Result<void> result) {
    if (!result) return rejected(result.error().message);
    return resolved(nullptr);
}

Answer answerWith(Result<std::string> result) {
    if (!result) return rejected(result.error().message);
    return resolved(std::move(*result));
}

// Only what the page compares: the version in the form of a record's, with the time and
// size it showed before versions were tokens.
Answer answerWith(Result<std::optional<FileFacts>> result) {
    if (!result) return rejected(result.error().message);
    if (!*result) return resolved(nullptr);
    const FileFacts& facts = **result;
    return resolved(Json{{"modifiedAt", formatModifiedAt(facts.modifiedAt)},
                         {"size", facts.size},
                         {"version", versionToken(facts)}});
}

// The table is built once, on first use, and C++ makes other threads wait until it is complete. It
// is const from then on, so findMethod can hand out pointers into it. The positions a function
// reads must agree with its row's parameter list, which the compiler does not check.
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
        {"OpenMarkdownPath", {path}, [](App& app, const Arguments& args) {
             return answerWith(app.OpenMarkdownPath(args.path(0)));
         }},
        // With a version (autosave), written only while the file still is that version.
        {"SaveMarkdown", {path, text, optionalText}, [](App& app, const Arguments& args) {
             // texts is as long as the list of arguments sent, so its size tells whether the
             // version was left off. Two arguments save without a version; a third one, even null
             // or "", takes the overload that has one.
             if (args.texts.size() < 3) return answerWith(app.SaveMarkdown(args.path(0), args.text(1)));
             return answerWith(app.SaveMarkdown(args.path(0), args.text(1), args.text(2)));
         }},
        {"SaveMarkdownAs", {suggestedPath, text}, [](App& app, const Arguments& args) {
             return answerWith(app.SaveMarkdownAs(args.pathOrNone(0), args.text(1)));
         }},
        {"SaveMarkdownBeside", {path, text}, [](App& app, const Arguments& args) {
             return answerWith(app.SaveMarkdownBeside(args.path(0), args.text(1)));
         }},
        {"SaveMarkdownRecovered", {text, text}, [](App& app, const Arguments& args) {
             return answerWith(app.SaveMarkdownRecovered(args.text(0), args.text(1)));
         }},
        {"TakeStartupNotices", {}, [](App& app, const Arguments&) {
             return resolved(app.TakeStartupNotices());
         }},
        {"WatchMarkdownPath", {pathOrNone}, [](App& app, const Arguments& args) {
             return answerWith(app.WatchMarkdownPath(args.pathOrNone(0)));
         }},
        {"ExamineMarkdownPath", {path}, [](App& app, const Arguments& args) {
             return answerWith(app.ExamineMarkdownPath(args.path(0)));
         }},
        {"ChooseExportPath", {suggestedPath, text}, [](App& app, const Arguments& args) {
             auto chosen = app.ChooseExportPath(args.pathOrNone(0), args.text(1));
             if (!chosen) return rejected(chosen.error().message);
             // Three outcomes: an error rejects, a chosen path resolves to its text, and no choice
             // resolves to null.
             return *chosen ? resolved(std::move(**chosen)) : resolved(nullptr);
         }},
        {"WriteExportFile", {path, text}, [](App& app, const Arguments& args) {
             return answerWith(app.WriteExportFile(args.path(0), args.text(1)));
         }},
        {"ExportPdf", {path, text}, [](App& app, const Arguments& args) {
             return answerWith(app.ExportPdf(args.path(0), args.text(1)));
         }},
        {"ExportWithPandoc", {path, text, text, pathOrNone}, [](App& app, const Arguments& args) {
             auto warnings = app.ExportWithPandoc(args.path(0), args.text(1), args.text(2), args.pathOrNone(3));
             if (!warnings) return rejected(warnings.error().message);
             return resolved(std::move(*warnings));
         }},
        {"PrintDocument", {pathOrNone, text}, [](App& app, const Arguments& args) {
             auto printed = app.PrintDocument(args.pathOrNone(0), args.text(1));
             if (!printed) return rejected(printed.error().message);
             return resolved(*printed);
         }},
        {"OpenLinkedFile", {pathOrNone}, [](App& app, const Arguments& args) {
             return answerWith(app.OpenLinkedFile(args.pathOrNone(0)));
         }},
        {"Quit", {}, [](App& app, const Arguments&) {
             app.Quit();
             return resolved(nullptr);
         }},
    };
    return table;
}

// Scans the table in order for an exact, case-sensitive match; null when there is none, which call
// turns into a rejection.
const Method* findMethod(std::string_view name) {
    for (const Method& method : methods()) {
        if (method.name == name) return &method;
    }
    return nullptr;
}

std::string fullName(std::string_view method) { return "app.App." + std::string(method); }

// The rejection when an argument does not fit its parameter, or nothing. Every argument's
// type is checked before any path is normalised; a path refused is refused in
// normalizePath's own words, which the page shows the user.
std::optional<Answer> decode(const Method& method, const nlohmann::json& args, Arguments& decoded) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const nlohmann::json& arg = args[i];
        if (!arg.is_null() && !arg.is_string()) {
            return rejected("error parsing arguments: argument " + std::to_string(i + 1) + " of " +
                            fullName(method.name) + " must be a string, not " + arg.type_name());
        }
        decoded.texts.push_back(arg.is_null() ? &noText : &arg.get_ref<const std::string&>());
    }
    // Sized like texts, so that one position means the same argument in both. Text positions keep
    // an empty entry.
    decoded.paths.resize(decoded.texts.size());
    for (std::size_t i = 0; i < decoded.texts.size(); ++i) {
        // Indexing by argument position relies on call having refused a list longer than the
        // parameters.
        const Parameter parameter = method.parameters[i];
        if (parameter == Parameter::text || parameter == Parameter::optionalText) continue;
        // A blank text leaves the entry empty for pathOrNone and suggestedPath. For path it goes
        // on to normalizePath like any other text.
        if (parameter != Parameter::path && isBlankPath(decoded.text(i))) continue;
        auto normalised = normalizePath(decoded.text(i));
        if (normalised) {
            decoded.paths[i] = std::move(*normalised);
        } else if (parameter != Parameter::suggestedPath) {
            return rejected(normalised.error().message);
        }
    }
    return std::nullopt;
}

}  // namespace

// Copies each row's name and parameters but not its function, so the page's side can be described
// without a way to run anything.
const std::vector<BoundCall>& boundCalls() {
    static const std::vector<BoundCall> calls = [] {
        std::vector<BoundCall> list;
        for (const Method& method : methods()) list.push_back({method.name, method.parameters});
        return list;
    }();
    return calls;
}

const std::vector<std::string>& boundMethodNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const BoundCall& call : boundCalls()) list.push_back(call.name);
        return list;
    }();
    return names;
}

// Keeps a reference only: the App must outlive the Dispatcher.
Dispatcher::Dispatcher(App& app) : app_(app) {}

Answer Dispatcher::call(std::string_view method, const nlohmann::json& args) const {
    const Method* found = findMethod(method);
    if (found == nullptr) return rejected("there is no method '" + fullName(method) + "'");
    if (!args.is_array()) {
        return rejected("error parsing arguments: the arguments to method '" + fullName(method) +
                        "' must be a list");
    }
    const std::size_t most = found->parameters.size();
    // least counts the parameters before the first optionalText. SaveMarkdown declares path, text,
    // optionalText, so least is 2 and most is 3, and a single argument is answered with "expected
    // 2 or 3". Without an optional parameter the two are equal and one number is shown.
    std::size_t least = 0;
    while (least < most && found->parameters[least] != Parameter::optionalText) ++least;
    if (args.size() < least || args.size() > most) {
        return rejected("error parsing arguments: received " + std::to_string(args.size()) +
                        " arguments to method '" + fullName(method) + "', expected " +
                        std::to_string(least) +
                        (least == most ? "" : " or " + std::to_string(most)));
    }
    Arguments decoded;
    if (auto refused = decode(*found, args, decoded)) return std::move(*refused);
    return found->run(app_, decoded);
}

std::optional<std::string> Dispatcher::answerMessage(std::string body, std::string_view pageUri,
                                                     std::string_view secret) const {
    const auto message = acceptCall(body, pageUri, secret);
    // Swapping with an empty temporary gives the buffer back, where clear() would keep its
    // capacity. It has to come after acceptCall has read body; the message owns its method and
    // args. Only this function's own string is freed, so a caller must move its text in to gain
    // from it.
    std::string().swap(body);
    if (!message) return std::nullopt;
    return encodeAnswer(call(message->method, message->args));
}

}  // namespace quillion::bridge
