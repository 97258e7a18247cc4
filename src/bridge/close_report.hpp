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

// The edits no file held at the start of the close, as the page handed them over
// (window.quillionUnsavedAtClose) before its hook ran.
struct HandedEdits {
    std::string name;  // the document's name, for the copy's name
    std::string text;  // as it would be written
};

// The page's answer as JSON text ({"name", "text"}); nothing when it handed no edits.
std::optional<HandedEdits> readHandedEdits(std::string_view json);

// For a close whose hook had not answered within the grace period (a save the disk has
// not finished): the handed edits go to a new file of the recovered folder and the next
// start says where; the text the user must be shown now when even that failed, else nothing.
std::optional<std::string> keepHandedEdits(App& app, const HandedEdits& edits);

// A script expression for the edits the page hands over: their JSON text, "null" from a
// page that has none or cannot tell.
inline constexpr std::string_view handedEditsExpression =
    "JSON.stringify(typeof window.quillionUnsavedAtClose === \"function\" ? "
    "window.quillionUnsavedAtClose() ?? null : null)";

// A script expression that runs the hook: a promise of its report as JSON text ("{}" from a
// page without the hook).
inline constexpr std::string_view closeHookExpression =
    "(typeof window.quillionBeforeClose === \"function\" ? window.quillionBeforeClose() : "
    "Promise.resolve({})).then((report) => JSON.stringify(report ?? {}))";

}  // namespace quillion::bridge
