#include "platform/gtk/gtk_application_id.hpp"

namespace quillion::gtk {
namespace {

constexpr std::string_view idPrefix = "app.quillion.";
constexpr std::size_t maxNameLength = 255;

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

std::string applicationIdFor(std::string_view instanceId) {
    // The id becomes one element under our own prefix, so a bus name always has two
    // elements even when the id has none of its own.
    std::string element;
    for (char c : instanceId) {
        element += isNameCharacter(c) ? c : '_';
    }
    if (element.empty() || (element.front() >= '0' && element.front() <= '9')) {
        element.insert(element.begin(), '_');
    }
    std::string id = std::string(idPrefix) + element;
    id.resize(std::min(id.size(), maxNameLength));
    return id;
}

}  // namespace quillion::gtk
