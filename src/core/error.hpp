#pragma once
// Errors travel as values; an error's text is what the user reads in the status bar.
#include <string>
#include <tl/expected.hpp>

namespace quillion {

struct Error {
    std::string message;
};

template <class T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(std::string message) {
    return tl::unexpected<Error>(Error{std::move(message)});
}

}  // namespace quillion
