import { insertNewline, deleteCharBackwardStrict } from "@codemirror/commands";
import { deleteMarkupBackward, insertNewlineContinueMarkupCommand } from "@codemirror/lang-markdown";
import type { Command } from "@codemirror/view";

// Enter goes on with the list or quote the caret is in (the next number, an open task box,
// the quote mark), and on an item left empty ends the list instead, the empty mark taken
// away (never a blank line with the mark moved below it). Elsewhere, in a fenced block too,
// it puts a bare line break. An input method's Enter is its own: it commits.
const continueListOrQuote = insertNewlineContinueMarkupCommand({ nonTightLists: false });

export const continueMarkup: Command = (view) => {
  if (view.composing) return false;
  return continueListOrQuote(view) || insertNewline(view);
};

// Backspace right after a list or quote mark takes the mark away; otherwise one character.
export const deleteMarkupOrCharacter: Command = (view) => {
  if (view.composing) return false;
  return deleteMarkupBackward(view) || deleteCharBackwardStrict(view);
};
