export type ShortcutCommand =
  | "new"
  | "open"
  | "save"
  | "saveAs"
  | "close"
  | "print"
  | "exportMenu"
  | "headings"
  | "undo"
  | "redo"
  | "bold"
  | "italic"
  | "find"
  | "replace"
  | "nextPane"
  | "previousPane"
  | "shortcutList";

interface KeyPress {
  key?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/** One way to press a shortcut: the key's value, with Ctrl (or Meta) held or not, and
 * Shift held, not held, or either (undefined). */
export interface Keys {
  key: string;
  ctrl: boolean;
  shift?: boolean;
}

/** A command of the window's and the keys that run it; the first keys are the ones shown. */
export interface Shortcut {
  command: ShortcutCommand;
  does: string;
  keys: readonly Keys[];
}

const ctrl = (key: string, shift?: boolean): Keys => ({ key, ctrl: true, shift });
const alone = (key: string, shift?: boolean): Keys => ({ key, ctrl: false, shift });

/** Every shortcut of the window: the key handling, the list of shortcuts and the tooltips
 * all read this table. */
export const shortcuts: readonly Shortcut[] = [
  { command: "new", does: "New document", keys: [ctrl("n")] },
  { command: "open", does: "Open a Markdown file", keys: [ctrl("o", false)] },
  { command: "save", does: "Save", keys: [ctrl("s", false)] },
  { command: "saveAs", does: "Save as", keys: [ctrl("s", true)] },
  { command: "close", does: "Close the window (unsaved words are kept)", keys: [ctrl("w"), ctrl("q")] },
  { command: "print", does: "Print", keys: [ctrl("p", false)] },
  { command: "exportMenu", does: "The Export menu: Print…, Export as HTML…, PDF…, Word…, OpenDocument…, EPUB…", keys: [ctrl("e", true)] },
  { command: "headings", does: "Go to a heading", keys: [ctrl("o", true)] },
  { command: "undo", does: "Undo", keys: [ctrl("z", false)] },
  { command: "redo", does: "Redo", keys: [ctrl("y"), ctrl("z", true)] },
  { command: "bold", does: "Bold", keys: [ctrl("b")] },
  { command: "italic", does: "Italic", keys: [ctrl("i")] },
  { command: "find", does: "Find", keys: [ctrl("f")] },
  { command: "replace", does: "Find and replace", keys: [ctrl("h")] },
  { command: "nextPane", does: "Move the focus to the next pane: rail, editor, preview", keys: [alone("F6", false)] },
  { command: "previousPane", does: "Move the focus to the previous pane", keys: [alone("F6", true)] },
  { command: "shortcutList", does: "This list of shortcuts", keys: [alone("F1"), ctrl("?")] },
];

function pressed(keys: Keys, event: KeyPress, key: string): boolean {
  return (
    keys.key.toLowerCase() === key &&
    keys.ctrl === (event.ctrlKey || event.metaKey) &&
    (keys.shift === undefined || keys.shift === event.shiftKey)
  );
}

// The key value rather than the physical key, so the letters follow the user's layout.
export function shortcutFor(event: KeyPress): ShortcutCommand | undefined {
  const key = (event.key ?? "").toLowerCase();
  return shortcuts.find((shortcut) => shortcut.keys.some((keys) => pressed(keys, event, key)))?.command;
}

/** How the keys are written for the user: "Ctrl+Shift+S", "F1". */
export function keysText({ key, ctrl, shift }: Keys): string {
  return `${ctrl ? "Ctrl+" : ""}${shift ? "Shift+" : ""}${key.length === 1 ? key.toUpperCase() : key}`;
}

/** A control's tooltip with the keys of its command: "Bold (Ctrl+B)". */
export function withKeys(name: string, command: ShortcutCommand): string {
  const keys = shortcuts.find((shortcut) => shortcut.command === command)?.keys[0];
  return keys ? `${name} (${keysText(keys)})` : name;
}
