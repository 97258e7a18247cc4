#pragma once
// The paper a printed or exported page is laid out on, from the user's locale.
#include <string_view>

namespace quillion {

enum class PaperSize { a4, letter };

// Letter where the locale's territory uses it (en_US.UTF-8, es_MX, fil_PH, ...), A4 elsewhere
// and where the locale names none ("C", "POSIX", "").
PaperSize paperSizeOfLocale(std::string_view locale);

// The locale that sets the paper: LC_ALL, else LC_PAPER, else LANG, the first one set.
PaperSize paperSizeOfEnvironment();

// Every side's margin, in millimetres.
inline constexpr double pageMarginMillimetres = 20.0;

}  // namespace quillion
