/*
 * Turns the JSON text a closing page answers into plain records and passes what they say to the
 * App. The readers check the shape and give an empty result when it does not fit. The keepers then
 * act: a report is only noted for the next start, while handed edits are first written to a
 * recovered file. Text returned by a keeper means edits were lost.
 */
#include "bridge/close_report.hpp"

#include "bridge/json_reader.hpp"

namespace quillion::bridge {
namespace {

std::string textMember(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

CloseReport readCloseReport(std::string_view json) {
    const nlohmann::json report = readJson(json);
    // Text that is not JSON gives a discarded value, which is no object either, so this one test
    // covers both.
    if (!report.is_object()) return {};
    return {textMember(report, "notice"), textMember(report, "lost")};
}

std::optional<std::string> keepCloseReport(App& app, const CloseReport& report) {
    if (report.lost.empty()) {
        if (!report.notice.empty()) (void)app.KeepNoticeForNextStart(report.notice);
        return std::nullopt;
    }
    // Likely refused as well (the disk that took nothing else), but the next start may tell.
    (void)app.KeepNoticeForNextStart(report.lost);
    return report.lost;
}

std::optional<HandedEdits> readHandedEdits(std::string_view json) {
    const nlohmann::json edits = readJson(json);
    if (!edits.is_object()) return std::nullopt;
    const auto text = edits.find("text");
    // An empty text still counts as handed edits; only a missing or non-string one means none. A
    // missing name becomes "".
    if (text == edits.end() || !text->is_string()) return std::nullopt;
    return HandedEdits{textMember(edits, "name"), text->get<std::string>()};
}

std::optional<std::string> keepHandedEdits(App& app, const HandedEdits& edits) {
    constexpr const char* why = "the disk had not finished saving them when the window closed";
    const auto kept = app.SaveMarkdownRecovered(edits.name, edits.text);
    if (kept) {
        (void)app.KeepNoticeForNextStart("Kept your edits in " + *kept + " (" + why + ")");
        return std::nullopt;
    }
    const std::string name = edits.name.empty() ? "the document" : edits.name;
    std::string lost = "Your edits to " + name + " could not be written to any file (" + why +
                       "). Tried in the recovered folder: " + kept.error().message + ".";
    (void)app.KeepNoticeForNextStart(lost);
    return lost;
}

}  // namespace quillion::bridge
