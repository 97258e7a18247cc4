// @vitest-environment node
import { EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { driveDocumentState, type DrivenStep } from "../testing/documentStateDriver";
import { historyDepths, historyField, historyLimit, historyStepSpec } from "./undoHistory";
import { initialDocumentState, isDirty } from "../documentState/documentState";

const loaded = () => {
  const driver = driveDocumentState(initialDocumentState([]));
  driver.run({ type: "load", record: { path: "/n.md", name: "n.md", content: "c0" } });
  return driver;
};
const changes = (count: number): DrivenStep[] =>
  Array.from({ length: count }, (_, i) => ({ type: "type", content: `c${i + 1}` }));
const undos = (count: number): DrivenStep[] => Array.from({ length: count }, () => ({ type: "undo" }));

describe("history stacks", () => {
  it.each([
    [0, 1],
    [119, 120],
    [120, 120],
  ])("a stack of %i holds %i after a change, the change newest", (size, expected) => {
    const driver = loaded();
    driver.run(...changes(size), { type: "type", content: "new" });
    const texts = driver.historyTexts("undo");
    expect(texts).toHaveLength(expected);
    expect(driver.state.undoDepth).toBe(expected);
    expect(texts.at(-1)).toBe(size === 0 ? "c0" : `c${size}`);
    if (size === historyLimit) expect(texts[0]).toBe("c1");
  });

  it("holds a long document's 120 one-key versions in far less than 120 copies", () => {
    const base = "word ".repeat(40_000);
    let state = EditorState.create({ doc: base, extensions: historyField });
    for (let i = 0; i < 120; i += 1) state = state.update({ changes: { from: 100_000 + i, insert: "k" } }).state;
    const stored = state.field(historyField).undo.reduce((sum, entry) => sum + JSON.stringify(entry.toJSON()).length, 0);
    expect(stored).toBeLessThan(120 * 40);
    let text = state.doc;
    for (const entry of [...state.field(historyField).undo].reverse()) text = entry.apply(text);
    expect(text.toString()).toBe(base);
  });

  it("takes no step from an empty stack", () => {
    const state = EditorState.create({ doc: "x", extensions: historyField });
    expect(historyStepSpec(state, "undo")).toBeUndefined();
    expect(historyStepSpec(state, "redo")).toBeUndefined();
    expect(historyDepths(state)).toEqual({ undoDepth: 0, redoDepth: 0 });
  });

  it("records a change that touches only part of the text as only that part", () => {
    let state = EditorState.create({ doc: "hello world", extensions: historyField });
    state = state.update({ changes: { from: 5, insert: "," } }).state;
    state = state.update({ changes: { from: 0, to: 1, insert: "J" } }).state;
    const [first, second] = state.field(historyField).undo;
    expect([first.length, first.newLength, second.length, second.newLength]).toEqual([12, 11, 12, 12]);
    state = state.update(historyStepSpec(state, "undo")!).state;
    expect(state.doc.toString()).toBe("hello, world");
    state = state.update(historyStepSpec(state, "undo")!).state;
    expect(state.doc.toString()).toBe("hello world");
  });
});

describe("edit history", () => {
  it("keeps 120 steps: 125 changes undo back to the fifth, and no further", () => {
    const driver = loaded();
    const state = driver.run(...changes(125));
    expect(state.undoDepth).toBe(120);
    const undone = driver.run(...undos(120));
    expect(undone.document.content.toString()).toBe("c5");
    expect(driver.run({ type: "undo" })).toBe(undone);
    expect(driver.historyTexts("redo")).toEqual(Array.from({ length: 120 }, (_, i) => `c${125 - i}`));
  });

  it("steps back and forth through whole texts", () => {
    const driver = loaded();
    const texts = ["# T\n\nab", "# T\n\nabc", "# Title\n\nabc", ""];
    const typed = driver.run(...texts.map((content): DrivenStep => ({ type: "type", content })));
    const seen = [typed.document.content.toString()];
    for (let i = 0; i < texts.length; i += 1) seen.push(driver.run({ type: "undo" }).document.content.toString());
    expect(seen).toEqual(["", "# Title\n\nabc", "# T\n\nabc", "# T\n\nab", "c0"]);
    const redone = driver.run({ type: "redo" }, { type: "redo" });
    expect(redone.document.content.toString()).toBe("# T\n\nabc");
    expect(driver.historyTexts("undo")).toEqual(["c0", "# T\n\nab"]);
    expect(driver.historyTexts("redo")).toEqual(["", "# Title\n\nabc"]);
  });

  it("records nothing for an unchanged text and keeps the redo stack", () => {
    const driver = loaded();
    const state = driver.run(...changes(2), { type: "undo" });
    expect(driver.run({ type: "type", content: state.document.content.toString() })).toBe(state);
    expect(driver.historyTexts("redo")).toEqual(["c2"]);
  });

  it("empties the redo stack on a new change only", () => {
    const driver = loaded();
    driver.run(...changes(3), ...undos(2), { type: "redo" });
    expect(driver.historyTexts("redo")).toEqual(["c3"]);
    expect(driver.run({ type: "type", content: "x" }).redoDepth).toBe(0);
  });

  it("makes the document clean when undo reaches the loaded text, dirty again on redo", () => {
    const driver = loaded();
    const state = driver.run(...changes(1), { type: "undo" });
    expect(isDirty(state)).toBe(false);
    expect(isDirty(driver.run({ type: "redo" }))).toBe(true);
  });

  it("forgets the history on every load, a save of the same text included", () => {
    const driver = loaded();
    driver.run(...changes(2), { type: "undo" });
    const saved = driver.run({ type: "saved", record: { path: "/n.md", name: "n.md", content: "c1" }, documentId: 1, written: driver.state.document.content });
    expect([saved.undoDepth, saved.redoDepth]).toEqual([0, 0]);
    expect(driver.historyTexts("undo")).toEqual([]);
    expect(driver.run({ type: "undo" }).document.content.toString()).toBe("c1");
  });
});
