#pragma once
// Points the back end's data folder at a test's own folder while the test runs: App::New
// reads it from the environment.
#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include "core/system/wide_text_win.hpp"
#endif

namespace quillion::testing {

// The environment variable that names the data folder's parent, set for one test.
#ifdef _WIN32
constexpr const char* dataHomeVariable = "LOCALAPPDATA";
constexpr const char* appFolder = "Quillion";
#else
constexpr const char* dataHomeVariable = "XDG_DATA_HOME";
constexpr const char* appFolder = "quillion";
#endif

class DataHome {
public:
    explicit DataHome(const std::string& value) {
        if (const char* old = std::getenv(dataHomeVariable)) old_ = old;
        set(value);
    }
    ~DataHome() { set(old_.value_or("")); }

private:
    static void set(const std::string& value) {
#ifdef _WIN32
        ::_wputenv_s(toWide(dataHomeVariable).c_str(), toWide(value).c_str());
#else
        ::setenv(dataHomeVariable, value.c_str(), 1);
#endif
    }
    std::optional<std::string> old_;
};

}  // namespace quillion::testing
