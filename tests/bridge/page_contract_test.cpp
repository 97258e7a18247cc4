// The page's Backend interface (ui/src/backend/documentRecord.ts) against the dispatcher's
// table: a call the page makes that the table lacks, or one it makes with other arguments,
// would fail only when a user reaches it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"

namespace quillion::bridge {
namespace {

// How the page sends each argument of a call: "text" or "optional text". A path is a text
// on the page's side; the dispatcher normalises it.
std::vector<std::string> describe(const std::vector<Parameter>& parameters) {
    std::vector<std::string> kinds;
    for (const Parameter parameter : parameters) {
        kinds.push_back(parameter == Parameter::optionalText ? "optional text" : "text");
    }
    return kinds;
}

std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The kinds of the parameters of one declaration, "path: string, version?: string": "text"
// or "optional text" for a string (or a union of string literals), else the type as written,
// which no call of the dispatcher reads.
std::vector<std::string> parametersOf(const std::string& list) {
    std::vector<std::string> kinds;
    static const std::regex parameter(R"((\w+)(\??)\s*:\s*([^,]+))");
    static const std::regex text(R"(\s*(string|ExportFormat|PandocFormat)\s*)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), parameter); it != std::sregex_iterator(); ++it) {
        const std::string type = (*it)[3];
        if (!std::regex_match(type, text)) {
            kinds.push_back(type);
        } else {
            kinds.push_back((*it)[2].length() > 0 ? "optional text" : "text");
        }
    }
    return kinds;
}

// The page's calls by name. Overloads of one call become one: the parameters past the
// shortest overload's are optional.
std::map<std::string, std::vector<std::string>> pageCalls(const std::string& source) {
    const auto start = source.find("export interface Backend {");
    const auto end = source.find("\n}", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    const std::string body = source.substr(start, end - start);
    static const std::regex declaration(R"(^\s*(\w+)\(([^)]*)\)\s*:\s*Promise<)", std::regex::multiline);
    std::map<std::string, std::vector<std::vector<std::string>>> overloads;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), declaration); it != std::sregex_iterator(); ++it) {
        overloads[(*it)[1]].push_back(parametersOf((*it)[2]));
    }
    std::map<std::string, std::vector<std::string>> calls;
    for (auto& [name, forms] : overloads) {
        std::size_t least = forms.front().size();
        std::vector<std::string> longest = forms.front();
        for (const auto& form : forms) {
            least = std::min(least, form.size());
            if (form.size() > longest.size()) longest = form;
        }
        for (std::size_t i = least; i < longest.size(); ++i) {
            if (longest[i] == "text") longest[i] = "optional text";
        }
        calls[name] = longest;
    }
    return calls;
}

TEST(PageContract, TheReaderSeesNamesCountsAndKindsAsWritten) {
    const std::string source = R"(
export interface Other {
  Elsewhere(): Promise<null>;
}
export interface Backend {
  None(): Promise<null>;
  // A comment (with parentheses) is no call.
  Two(path: string, content: string): Promise<DocumentRecord>;
  Two(path: string, content: string, version: string): Promise<DocumentRecord | NotSaved>;
  Listed(args: string[]): Promise<null>;
  Maybe(name: string, format?: ExportFormat): Promise<string | null>;
}
export type After = { Later(): Promise<null> };
)";
    EXPECT_EQ(pageCalls(source), (std::map<std::string, std::vector<std::string>>{
                                     {"None", {}},
                                     {"Two", {"text", "text", "optional text"}},
                                     {"Listed", {"string[]"}},
                                     {"Maybe", {"text", "optional text"}}}));
}

TEST(PageContract, ThePagesBackendAndTheDispatchersTableDeclareTheSameCalls) {
    const auto page = pageCalls(readText(QUILLION_PAGE_BACKEND_FILE));
    ASSERT_FALSE(page.empty()) << "no Backend interface read from " << QUILLION_PAGE_BACKEND_FILE;
    std::map<std::string, std::vector<std::string>> table;
    for (const BoundCall& call : boundCalls()) table[call.name] = describe(call.parameters);
    for (const auto& [name, parameters] : page) {
        const auto bound = table.find(name);
        if (bound == table.end()) {
            ADD_FAILURE() << "the page calls " << name << ", which the dispatcher does not bind";
        } else {
            EXPECT_EQ(bound->second, parameters) << "the arguments of " << name;
        }
    }
    for (const auto& [name, parameters] : table) {
        EXPECT_TRUE(page.contains(name)) << "the dispatcher binds " << name << ", which the page never calls";
    }
}

}  // namespace
}  // namespace quillion::bridge
