#pragma once
// An App over a one-page embedded tree, for the service tests.
#include <array>
#include <memory>

#include "core/app.hpp"

namespace quillion::testing {

inline std::unique_ptr<App> makeApp(const std::vector<std::string>& args = {}) {
    static constexpr unsigned char page[] = {'<', 'p', '>'};
    static const std::array files = {EmbeddedFile{"ui/dist/index.html", "text/html", page}};
    auto app = App::New(EmbeddedTree(files), args);
    return app ? std::move(*app) : nullptr;
}

}  // namespace quillion::testing
