import { useEffect } from "react";
import { shortcutFor, type ShortcutCommand } from "./shortcuts";

// Listens on the whole window, so the shortcuts also act while the title input or the
// filter box has the focus.
export function useShortcuts(commands: Record<ShortcutCommand, () => void>): void {
  useEffect(() => {
    const handleShortcut = (event: KeyboardEvent) => {
      const command = shortcutFor(event);
      if (!command) return;
      event.preventDefault();
      commands[command]();
    };
    window.addEventListener("keydown", handleShortcut);
    return () => window.removeEventListener("keydown", handleShortcut);
  }, [commands]);
}
