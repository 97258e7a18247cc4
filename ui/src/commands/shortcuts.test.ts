// @vitest-environment node
import { describe, expect, it } from "vitest";
import { keysText, shortcutFor, shortcuts, withKeys } from "./shortcuts";

const press = (key: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean; shiftKey: boolean; altKey: boolean }> = {}) =>
  shortcutFor({ key, ctrlKey: false, metaKey: false, shiftKey: false, ...mods });

describe("shortcutFor", () => {
  it.each([
    ["s", { ctrlKey: true }, "save"],
    ["S", { ctrlKey: true, shiftKey: true }, "saveAs"],
    ["w", { ctrlKey: true }, "close"],
    ["q", { ctrlKey: true }, "close"],
    ["W", { metaKey: true, shiftKey: true }, "close"],
    ["F6", {}, "nextPane"],
    ["F6", { shiftKey: true }, "previousPane"],
    ["F6", { ctrlKey: true }, undefined],
    ["F1", {}, "shortcutList"],
    ["?", { ctrlKey: true, shiftKey: true }, "shortcutList"],
    ["?", { shiftKey: true }, undefined],
    ["F1", { ctrlKey: true }, undefined],
    ["z", { ctrlKey: true }, "undo"],
    ["Z", { ctrlKey: true, shiftKey: true }, "redo"],
    ["y", { metaKey: true }, "redo"],
    ["o", { ctrlKey: true }, "open"],
    ["O", { ctrlKey: true, shiftKey: true }, "headings"],
    ["O", { shiftKey: true }, undefined],
    ["n", { ctrlKey: true }, "new"],
    ["B", { ctrlKey: true, shiftKey: true }, "bold"],
    ["i", { ctrlKey: true, altKey: true }, "italic"],
    ["f", { ctrlKey: true }, "find"],
    ["H", { ctrlKey: true, shiftKey: true }, "replace"],
    ["p", { ctrlKey: true }, "print"],
    ["P", { ctrlKey: true, shiftKey: true }, undefined],
    ["E", { ctrlKey: true, shiftKey: true }, "exportMenu"],
    ["e", { ctrlKey: true }, undefined],
    ["s", {}, undefined],
    ["b", { shiftKey: true }, undefined],
    ["c", { ctrlKey: true }, undefined],
    ["a", { ctrlKey: true }, undefined],
    ["Control", { ctrlKey: true }, undefined],
  ])("%j with %o runs %s", (key, mods, command) => {
    expect(press(key, mods)).toBe(command);
  });

  // The list of shortcuts shows these keys: each must run its own command, not one listed
  // earlier that claims the same keys.
  it("runs each command by every keys the table lists for it", () => {
    for (const { command, keys } of shortcuts) {
      for (const { key, ctrl, shift } of keys) {
        const ctrlKey = ctrl;
        expect(press(key, { ctrlKey, shiftKey: shift ?? false }), keysText({ key, ctrl, shift })).toBe(command);
        if (shift === undefined) expect(press(key, { ctrlKey, shiftKey: true })).toBe(command);
      }
    }
  });
});

describe("the keys as the user reads them", () => {
  it.each([
    ["Bold", "bold", "Bold (Ctrl+B)"],
    ["Save as", "saveAs", "Save as (Ctrl+Shift+S)"],
    ["Redo", "redo", "Redo (Ctrl+Y)"],
    ["Undo", "undo", "Undo (Ctrl+Z)"],
  ] as const)("%s's tooltip", (name, command, tooltip) => {
    expect(withKeys(name, command)).toBe(tooltip);
  });

  it.each([
    [{ key: "F6", ctrl: false, shift: true }, "Shift+F6"],
    [{ key: "?", ctrl: true }, "Ctrl+?"],
    [{ key: "F1", ctrl: false }, "F1"],
  ])("%o is written %s", (keys, text) => {
    expect(keysText(keys)).toBe(text);
  });
});
