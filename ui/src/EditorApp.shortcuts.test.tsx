import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { button, editorFocused, endPage, fireEvent, mountEditor, screen, settle, startPage, type } from "./testing/editorHarness";
import { keysText, shortcuts } from "./commands/shortcuts";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

async function openFile() {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(fileRecord("/n/a.md", "text"));
  await settle();
}

// On the focused element, as a key reaches the page.
const press = (key: string, init: KeyboardEventInit = {}) =>
  fireEvent.keyDown(document.activeElement ?? window, { key, bubbles: true, ...init });

const focusedPane = () => {
  const active = document.activeElement;
  if (active?.closest(".rail")) return "rail";
  if (active?.closest(".editorPane")) return "editor";
  if (active?.closest(".previewPane")) return "preview";
  return active?.tagName;
};

describe("the window's shortcuts", () => {
  it("asks where to save with Ctrl+Shift+S, and closes as the close button does with Ctrl+W and Ctrl+Q", async () => {
    await openFile();
    type("text typed");
    expect(press("S", { ctrlKey: true, shiftKey: true })).toBe(false);
    await settle();
    expect(bridge.next("SaveMarkdownAs").args).toEqual(["/n/a.md", "text typed"]);
    expect(bridge.pending("SaveMarkdown")).toHaveLength(0);

    for (const key of ["w", "q"]) {
      expect(press(key, { ctrlKey: true })).toBe(false);
      await settle();
      bridge.next("Quit").resolve(null);
    }
  });

  it("shows every shortcut on F1 and Ctrl+?, and Escape gives the focus back to where it was", async () => {
    await openFile();
    expect(editorFocused()).toBe(true);
    for (const keys of [{ key: "F1" }, { key: "?", ctrlKey: true, shiftKey: true }]) {
      const { key, ...modifiers } = keys;
      expect(press(key, modifiers)).toBe(false);
      await settle();
      const list = document.querySelector('[role="dialog"][aria-label="Keyboard shortcuts"]')!;
      expect(list.contains(document.activeElement)).toBe(true);
      const rows = [...list.querySelectorAll("tr")].map((row) => [row.querySelector("th")!.textContent, row.querySelector("td")!.textContent]);
      expect(rows).toEqual(shortcuts.map(({ keys: all, does }) => [all.map(keysText).join(", "), does]));
      expect(rows).toContainEqual(["Ctrl+Shift+S", "Save as"]);
      expect(rows).toContainEqual(["F1, Ctrl+?", "This list of shortcuts"]);
      press("Escape");
      await settle();
      expect(document.querySelector(".shortcutList")).toBeNull();
      expect(editorFocused()).toBe(true);
    }
  });

  it("closes the list with its Close button, the focus back on the control it came from", async () => {
    await openFile();
    button("Save").focus();
    press("F1");
    await settle();
    fireEvent.click(screen.getByText("Close"));
    expect(document.querySelector(".shortcutList")).toBeNull();
    expect(document.activeElement).toBe(button("Save"));
  });

  it.each([
    ["Split", ["rail", "editor", "preview", "rail"], ["preview", "editor", "rail", "preview"]],
    ["Editor", ["rail", "editor", "rail"], ["editor", "rail", "editor"]],
    ["Preview", ["rail", "preview", "rail"], ["preview", "rail", "preview"]],
  ])("moves the focus between the panes shown in %s mode with F6 and Shift+F6", async (mode, forward, backward) => {
    await openFile();
    fireEvent.click(button(mode));
    button("Bold").focus();
    const visited = (shift: boolean) =>
      forward.map(() => {
        press("F6", { shiftKey: shift });
        return focusedPane();
      });
    // From the toolbar, which is no pane, F6 starts at the first pane and Shift+F6 at the last.
    expect(visited(false)).toEqual(forward);
    button("Bold").focus();
    expect(visited(true)).toEqual(backward);
  });
});
