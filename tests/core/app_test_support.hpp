#pragma once
// An App over a one-page embedded tree, for the service tests.
#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "core/app.hpp"

namespace quillion::testing {

inline std::unique_ptr<App> makeApp(const std::vector<std::string>& args = {}) {
    static constexpr unsigned char page[] = {'<', 'p', '>'};
    static const std::array files = {EmbeddedFile{"ui/dist/index.html", "text/html", page}};
    auto app = App::New(EmbeddedTree(files), args);
    return app ? std::move(*app) : nullptr;
}

// A test's path as the dispatcher hands it to the App. One that does not normalise is the
// test's own mistake, and fails it.
inline NormalPath normal(std::string_view path) {
    auto normalised = normalizePath(path);
    if (!normalised) throw std::invalid_argument(normalised.error().message);
    return std::move(*normalised);
}

}  // namespace quillion::testing
