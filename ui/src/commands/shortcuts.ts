export type ShortcutCommand = "save" | "undo" | "redo" | "open" | "new" | "bold" | "italic" | "find" | "replace" | "print" | "exportMenu" | "headings";

interface KeyPress {
  key?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

// The key value rather than the physical key, so the letters follow the user's layout.
export function shortcutFor(event: KeyPress): ShortcutCommand | undefined {
  if (!event.ctrlKey && !event.metaKey) return undefined;
  const key = (event.key ?? "").toLowerCase();
  if (key === "s") return "save";
  if (key === "z" && !event.shiftKey) return "undo";
  if (key === "y" || key === "z") return "redo";
  if (key === "o") return event.shiftKey ? "headings" : "open";
  if (key === "n") return "new";
  if (key === "b") return "bold";
  if (key === "i") return "italic";
  if (key === "f") return "find";
  if (key === "h") return "replace";
  if (key === "p" && !event.shiftKey) return "print";
  if (key === "e" && event.shiftKey) return "exportMenu";
  return undefined;
}
