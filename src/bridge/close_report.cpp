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

}  // namespace quillion::bridge
