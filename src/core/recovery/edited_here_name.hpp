#pragma once
// The name under which edits that could not go into their own file (it changed on disk
// meanwhile) are kept beside it.
#include <string>
#include <string_view>

#include "core/system/local_time.hpp"

namespace quillion {

// "notes (edited here 2026-12-16 0815).md" for notes.md edited at 08:15 local time; the
// file's Markdown extension, whatever it was, becomes ".md". From attempt 2 on, when the
// earlier names are taken: "notes (edited here 2026-12-16 0815) (2).md" and so on.
std::string editedHereName(std::string_view fileName, const LocalTime& when, int attempt);

}  // namespace quillion
