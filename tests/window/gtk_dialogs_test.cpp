#include "platform/gtk/gtk_dialogs.hpp"

#include <gtest/gtest.h>

namespace quillion::gtk {
namespace {

TEST(SaveDialogName, ANameWithoutAnyExtensionGetsTheFirstFiltersOne) {
    const auto filters = markdownFilters();
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/home/ann/notes", "/home/ann/notes.md"},
        {"/home/ann/notes.txt", "/home/ann/notes.txt"},  // the service adds .md to this one
        {"/home/ann/notes.MARKDOWN", "/home/ann/notes.MARKDOWN"},
        {"/home/ann.d/notes", "/home/ann.d/notes.md"},  // a dot in a folder is no extension
    };
    for (const auto& [chosen, saved] : cases) {
        EXPECT_EQ(withDefaultExtension(chosen, filters), saved) << chosen;
    }
}

}  // namespace
}  // namespace quillion::gtk
