#pragma once
// What the page's close hook (window.quillionBeforeClose) answers, and what every shell does
// with it: where it kept unsaved edits goes to the next start as a notice; edits it could
// not keep anywhere are told to the user before the program ends, which then ends with an
// error.
#include <optional>
#include <string>
#include <string_view>

#include "core/app.hpp"

namespace quillion::bridge {

struct CloseReport {
    std::string notice;  // for the next start, e.g. "Kept your edits in …"
    std::string lost;    // what could not be kept and why; "" when nothing was lost
};

// The hook's answer as JSON text ({"kept", "notice", "lost"}); anything else reports nothing.
CloseReport readCloseReport(std::string_view json);

// Keeps the report's notice (or, when the edits are lost, what was lost) for the next start;
// the text the user must be shown now when the edits are lost, else nothing.
std::optional<std::string> keepCloseReport(App& app, const CloseReport& report);

// A script expression that runs the hook: a promise of its report as JSON text ("{}" from a
// page without the hook).
inline constexpr std::string_view closeHookExpression =
    "(typeof window.quillionBeforeClose === \"function\" ? window.quillionBeforeClose() : "
    "Promise.resolve({})).then((report) => JSON.stringify(report ?? {}))";

}  // namespace quillion::bridge
