/*
 * Builds WebKit context menus from lists of stock actions, lets keepOnlySpellingEntries cut them
 * down, and reads them back as lists to compare. A separator is written as NO_ACTION in both
 * directions, so a whole menu, order included, compares as one vector.
 */
#include "platform/gtk/gtk_spelling.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace quillion::gtk {
namespace {

constexpr auto separator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// A menu of stock entries (NO_ACTION for a separator), as WebKit hands one to the view.
WebKitContextMenu* menuOf(const std::vector<WebKitContextMenuAction>& actions) {
    // The caller owns the menu and releases it with g_object_unref; the appended items belong to
    // the menu.
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (WebKitContextMenuAction action : actions) {
        webkit_context_menu_append(menu, action == separator
                                             ? webkit_context_menu_item_new_separator()
                                             : webkit_context_menu_item_new_from_stock_action(action));
    }
    return menu;
}

// Each entry's stock action, NO_ACTION for a separator.
std::vector<WebKitContextMenuAction> actions(WebKitContextMenu* menu) {
    std::vector<WebKitContextMenuAction> found;
    // The list belongs to the menu, so it is walked but not freed.
    for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        found.push_back(webkit_context_menu_item_is_separator(item) ? separator
                                                                    : webkit_context_menu_item_get_stock_action(item));
    }
    return found;
}

TEST(SpellingMenu, KeepsOnlyTheSpellingEntriesWithOneSeparatorBetweenTheirGroups) {
    using Actions = std::vector<WebKitContextMenuAction>;
    constexpr auto guess = WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS;
    constexpr auto none = WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND;
    constexpr auto ignore = WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING;
    constexpr auto learn = WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING;
    constexpr auto cut = WEBKIT_CONTEXT_MENU_ACTION_CUT;
    constexpr auto copy = WEBKIT_CONTEXT_MENU_ACTION_COPY;
    struct Case {
        const char* what;
        Actions offered;
        Actions kept;
    };
    // In the second case "cut" and "copy" go, the separators at both ends go with them, and the
    // two around "copy" become the single one between "none" and "ignore".
    const Case cases[] = {
        {"a misspelled word in editable text, as WebKit offers it",
         {guess, guess, separator, ignore, learn, separator, cut, copy, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
          separator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
         {guess, guess, separator, ignore, learn}},
        {"a word without suggestions, among other entries and doubled separators",
         {separator, cut, none, separator, copy, separator, ignore, learn, separator},
         {none, separator, ignore, learn}},
        {"no misspelled word", {cut, copy, separator, WEBKIT_CONTEXT_MENU_ACTION_RELOAD}, {}},
    };
    for (const Case& c : cases) {
        WebKitContextMenu* menu = menuOf(c.offered);
        // The result tells whether any entry is left: false for the last case, whose menu ends up
        // empty. The call changes the menu itself, so the entries are read after it.
        EXPECT_EQ(keepOnlySpellingEntries(menu), !c.kept.empty()) << c.what;
        // Learning stays WebKit's own action; its label, "Add to dictionary", shows in the
        // spelling journey's screenshot (WebKit has no call that reads a label back).
        EXPECT_EQ(actions(menu), c.kept) << c.what;
        g_object_unref(menu);
    }
}

}  // namespace
}  // namespace quillion::gtk
