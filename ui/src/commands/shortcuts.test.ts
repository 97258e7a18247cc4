// @vitest-environment node
import { describe, expect, it } from "vitest";
import { shortcutFor } from "./shortcuts";

const press = (key: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean; shiftKey: boolean; altKey: boolean }> = {}) =>
  shortcutFor({ key, ctrlKey: false, metaKey: false, shiftKey: false, ...mods });

describe("shortcutFor", () => {
  it.each([
    ["s", { ctrlKey: true }, "save"],
    ["S", { ctrlKey: true, shiftKey: true }, "save"],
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
});
