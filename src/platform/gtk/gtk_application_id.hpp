#pragma once
// The single-instance id turned into a name the session bus accepts.
#include <string>
#include <string_view>

namespace quillion::gtk {

inline constexpr std::string_view singleInstanceId = "Quillion-Markdown-Editor-Viewer-9ad7f2b4";

// A valid D-Bus well-known name (and GApplication id) that is the same for every launch
// given the same id: elements of [A-Za-z0-9_-], none starting with a digit, at least two,
// at most 255 characters in all.
std::string applicationIdFor(std::string_view instanceId);

}  // namespace quillion::gtk
