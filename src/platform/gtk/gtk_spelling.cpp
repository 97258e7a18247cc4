/*
 * Turns on WebKit's spell checking for a web context and cuts a view's context menu down to its
 * spelling entries. The languages come from the environment once, when checking is enabled. The
 * menu is filtered anew each time WebKit is about to show it, and when nothing is left it is
 * suppressed.
 */
#include "platform/gtk/gtk_spelling.hpp"

#include <string>
#include <vector>

#include <glib.h>

#include "core/shell/spelling_languages.hpp"

namespace quillion::gtk {
namespace {

constexpr const char* addToDictionaryLabel = "Add to dictionary";

// Goes by the stock action, not the label, so it works in any interface language.
bool isSpellingEntry(WebKitContextMenuAction action) {
    switch (action) {
        case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
        case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
            return true;
        default:
            return false;
    }
}

}  // namespace

// One pass marks what to drop, a second removes it. A separator is kept only if a spelling entry
// stands before it and another follows. For separator, guess, separator, Copy, separator, learn,
// the first separator goes (no entry yet), the second is held, Copy and the third go, and learn
// confirms the second: guess, separator, learn remain.
bool keepOnlySpellingEntries(WebKitContextMenu* menu) {
    std::vector<WebKitContextMenuItem*> unwanted;
    WebKitContextMenuItem* learn = nullptr;
    bool entryBefore = false;
    // The separator held until a later spelling entry confirms it; while one is held, further
    // separators are surplus.
    WebKitContextMenuItem* pendingSeparator = nullptr;
    for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        if (webkit_context_menu_item_is_separator(item)) {
            if (!entryBefore || pendingSeparator) {
                unwanted.push_back(item);
            } else {
                pendingSeparator = item;
            }
            continue;
        }
        const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
        if (!isSpellingEntry(action)) {
            unwanted.push_back(item);
            continue;
        }
        if (action == WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING) learn = item;
        entryBefore = true;
        pendingSeparator = nullptr;
    }
    // Still held at the end, so nothing follows it: it would be the menu's last line.
    if (pendingSeparator) unwanted.push_back(pendingSeparator);
    // Removal waits until the walk is over, because it changes the list being walked.
    for (WebKitContextMenuItem* item : unwanted) webkit_context_menu_remove(menu, item);

    if (learn) {
        // WebKit's own label speaks of learning; the user adds a word to a dictionary.
        GList* items = webkit_context_menu_get_items(menu);
        // Read before the removal: with learn at index 3 of 4, three items remain and inserting at
        // 3 puts the new one last again.
        const int position = g_list_index(items, learn);
        webkit_context_menu_remove(menu, learn);
        webkit_context_menu_insert(menu,
                                   webkit_context_menu_item_new_from_stock_action_with_label(
                                       WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, addToDictionaryLabel),
                                   position);
    }
    return webkit_context_menu_get_n_items(menu) > 0;
}

namespace {

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
    // TRUE shows no menu at all.
    return keepOnlySpellingEntries(menu) ? FALSE : TRUE;
}

}  // namespace

void enableSpellChecking(WebKitWebContext* context) {
    const char* languageList = g_getenv("LANGUAGE");
    const char* locale = g_getenv("LANG");
    const std::vector<std::string> languages =
        spellingLanguages(languageList ? languageList : "", locale ? locale : "");
    std::vector<const char*> names;
    for (const std::string& language : languages) names.push_back(language.c_str());
    // WebKit takes a null-terminated array. The pointers borrow from languages, which therefore
    // has to stay unchanged until the call below.
    names.push_back(nullptr);
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
    webkit_web_context_set_spell_checking_languages(context, names.data());
}

void installSpellingMenu(WebKitWebView* view) {
    g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
}

}  // namespace quillion::gtk
