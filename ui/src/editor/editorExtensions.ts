import { deleteCharBackwardStrict, indentWithTab, insertNewline, standardKeymap, toggleTabFocusMode } from "@codemirror/commands";
import { pasteURLAsLink } from "@codemirror/lang-markdown";
import { closeSearchPanel, findNext, findPrevious, search } from "@codemirror/search";
import { EditorState, type Extension } from "@codemirror/state";
import { EditorView, keymap } from "@codemirror/view";
import { lineDirection } from "./lineDirection";
import { historyField } from "./undoHistory";
import { contextMenuWord } from "./contextMenuWord";
import { cursorLineEnd, cursorLineHome, selectLineEnd, selectLineHome } from "./lineBoundary";
import { continueMarkup, deleteMarkupOrCharacter } from "./listContinuation";
import { indentListItem, outdentListItem } from "./listIndent";
import { markdownStyling } from "./markdownStyling";
import { middleClickPaste } from "./middleClickPaste";
import { nextTableCell, previousTableCell } from "./tableCells";
import { typedText } from "./typedText";

// The search panel's texts, in the words of the page.
const phrases = {
  Find: "Find",
  Replace: "Replace",
  next: "Next",
  previous: "Previous",
  all: "All",
  "match case": "Match case",
  regexp: "Regular expression",
  "by word": "Whole word",
  replace: "Replace",
  "replace all": "Replace all",
  close: "Close",
};

// The keys a text area handles itself, done by the editor where the page only holds the
// lines on screen (select all, the document's start and end, a page up or down), and done
// as a text area does them, with a writer's help in lists: Enter continues a list or quote
// and otherwise puts a bare line break (no indentation copied; Shift+Enter always does),
// Home and End stop at no indentation and leave right-to-left text at its logical ends,
// Backspace takes away a list or quote mark before the caret, else one character, never
// to an indentation stop.
const ownKeys = new Set(["Enter", "Home", "End", "Backspace"]);
const textAreaKeys = keymap.of([
  ...standardKeymap.filter((binding) => !ownKeys.has(binding.key ?? "")),
  { key: "Enter", run: continueMarkup, shift: insertNewline },
  { key: "Home", run: cursorLineHome, shift: selectLineHome, preventDefault: true },
  { key: "End", run: cursorLineEnd, shift: selectLineEnd, preventDefault: true },
  { key: "Backspace", run: deleteMarkupOrCharacter, shift: deleteCharBackwardStrict, preventDefault: true },
]);

// Tab and Shift+Tab indent and outdent the selected lines, and the focus stays in the editor;
// Tab nests a list item under the one above and Shift+Tab takes it back out; in a pipe table Tab and Shift+Tab line the
// table up and go to the next or the previous cell.
// It leaves by the keyboard as in other code editors: Escape then Tab, or Tab after Ctrl+M,
// which switches Tab between indenting and moving the focus.
const tabKeys = keymap.of([
  { key: "Tab", run: nextTableCell, shift: previousTableCell },
  { key: "Tab", run: indentListItem, shift: outdentListItem },
  indentWithTab,
  { key: "Ctrl-m", mac: "Shift-Alt-m", run: toggleTabFocusMode },
]);

// Escape closes the search panel; F3 and Ctrl+G step through the matches. Ctrl+F and
// Ctrl+H are the page's own shortcuts, so they work wherever the focus is.
const searchKeys = keymap.of([
  { key: "Escape", run: closeSearchPanel, scope: "editor search-panel" },
  { key: "F3", run: findNext, shift: findPrevious, scope: "editor search-panel", preventDefault: true },
  { key: "Mod-g", run: findNext, shift: findPrevious, scope: "editor search-panel", preventDefault: true },
]);

/** Everything the Markdown editor is made of besides its text. */
export const editorExtensions: Extension = [
  historyField,
  EditorState.tabSize.of(2),
  EditorState.phrases.of(phrases),
  EditorView.lineWrapping,
  EditorView.contentAttributes.of({ spellcheck: "true", "aria-label": "Markdown editor" }),
  search({ top: true }),
  searchKeys,
  textAreaKeys,
  tabKeys,
  middleClickPaste,
  pasteURLAsLink,
  contextMenuWord,
  typedText,
  markdownStyling,
  lineDirection,
];
