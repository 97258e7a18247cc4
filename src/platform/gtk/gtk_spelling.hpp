#pragma once
// Spell checking in the page's editable text, through WebKit's checker: the locale's
// dictionaries, and a right-click menu that holds only the spelling entries.
#include <webkit/webkit.h>

namespace quillion::gtk {

// Checks spelling in every view of context with the dictionaries of the user's locale
// (LANGUAGE, then LANG); WebKit skips a language whose dictionary is not installed.
void enableSpellChecking(WebKitWebContext* context);

// Leaves in menu only a misspelled word's entries (its suggestions, or that there are none;
// ignoring it; adding it, as "Add to dictionary"), with one separator between the two groups
// and none at the ends. Returns whether any entry is left.
bool keepOnlySpellingEntries(WebKitContextMenu* menu);

// The view's right-click menu: a misspelled word's suggestions, "Ignore Spelling" and "Add to
// dictionary"; anywhere else no menu, as the page's own menus and shortcuts are the only ones.
void installSpellingMenu(WebKitWebView* view);

}  // namespace quillion::gtk
