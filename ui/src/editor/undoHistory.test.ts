// @vitest-environment node
import { EditorState, Transaction } from "@codemirror/state";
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
    [historyLimit - 1, historyLimit],
    [historyLimit, historyLimit],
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
  it("keeps 1000 steps: 1005 changes undo back to the fifth, and no further", () => {
    const driver = loaded();
    const state = driver.run(...changes(1005));
    expect(state.undoDepth).toBe(1000);
    const undone = driver.run(...undos(1000));
    expect(undone.document.content.toString()).toBe("c5");
    expect(driver.run({ type: "undo" })).toBe(undone);
    expect(driver.historyTexts("redo")).toEqual(Array.from({ length: 1000 }, (_, i) => `c${1005 - i}`));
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

  it.each([
    ["a save", "/n.md"],
    ["a Save as", "/elsewhere/copy.md"],
  ])("keeps the history through %s, and forgets it on a load of another document", (_case, path) => {
    const driver = loaded();
    driver.run(...changes(2), { type: "undo" });
    const record = { path, name: path.split("/").pop()!, content: "c1" };
    const saved = driver.run({ type: "saved", record, documentId: driver.state.document.id, written: driver.state.document.content });
    expect(saved.document.path).toBe(path);
    expect([saved.undoDepth, saved.redoDepth]).toEqual([1, 1]);
    expect(driver.historyTexts("undo")).toEqual(["c0"]);
    expect(driver.historyTexts("redo")).toEqual(["c2"]);
    const opened = driver.run({ type: "load", record: { path: "/other.md", name: "other.md", content: "c1" } });
    expect([opened.undoDepth, opened.redoDepth]).toEqual([0, 0]);
    expect(driver.historyTexts("undo")).toEqual([]);
    expect(driver.run({ type: "undo" }).document.content.toString()).toBe("c1");
  });

  it("keeps the history of an untitled document through its first save", () => {
    const driver = driveDocumentState(initialDocumentState([]));
    driver.run({ type: "load", record: { path: "", name: "Untitled.md", content: "" } }, ...changes(3));
    const record = { path: "/home/ann/Ideas.md", name: "Ideas.md", content: "c3" };
    const saved = driver.run({ type: "saved", record, documentId: driver.state.document.id, written: driver.state.document.content });
    expect(saved.undoDepth).toBe(3);
    expect(driver.run(...undos(3)).document.content.toString()).toBe("");
  });
});

// Types or deletes at the caret, one key a transaction, as the editor's input does.
type Key = { text: string; at: number } | { backspace: number; at: number } | { paste: string; at: number } | { moveTo: number; at: number };

function press(state: EditorState, key: Key): EditorState {
  const caret = state.selection.main.head;
  const time = Transaction.time.of(key.at);
  if ("moveTo" in key) return state.update({ selection: { anchor: key.moveTo }, annotations: time }).state;
  if ("backspace" in key) {
    const from = caret - key.backspace;
    return state.update({ changes: { from, to: caret }, selection: { anchor: from }, userEvent: "delete.backward", annotations: time }).state;
  }
  const insert = "text" in key ? key.text : key.paste;
  const userEvent = "text" in key ? "input.type" : "input.paste";
  return state.update({ changes: { from: caret, insert }, selection: { anchor: caret + insert.length }, userEvent, annotations: time }).state;
}

// Keys typed 50 ms apart from the given time on.
const typed = (text: string, from: number): Key[] => [...text].map((char, i) => ({ text: char, at: from + i * 50 }));

// Each undo's text, newest first, down to the start.
function undoTexts(state: EditorState): string[] {
  const texts: string[] = [];
  for (let spec = historyStepSpec(state, "undo"); spec; spec = historyStepSpec(state, "undo")) {
    state = state.update(spec).state;
    texts.push(state.doc.toString());
  }
  return texts;
}

describe("undo steps", () => {
  it.each<[string, string, Key[], string[]]>([
    ["a sentence typed without a pause goes back a word at a time", "", typed("Cast off now", 0), ["Cast off ", "Cast ", ""]],
    ["a pause inside a word ends a step", "", [...typed("Mar", 0), ...typed("lin", 2000)], ["Mar", ""]],
    ["a line break ends a step", "", [...typed("ab", 0), ...typed("\ncd", 100)], ["ab\n", "ab", ""]],
    ["a deletion then typing: the deletion comes back whole", "the old rope", [{ moveTo: 12, at: 0 }, { backspace: 1, at: 10 }, { backspace: 1, at: 60 }, { backspace: 1, at: 110 }, { backspace: 1, at: 160 }, ...typed("line", 210)], ["the old ", "the old rope"]],
    ["a paste is a step of its own", "a", [{ moveTo: 1, at: 0 }, ...typed("b", 10), { paste: "cd", at: 60 }, ...typed("e", 110)], ["abcd", "ab", "a"]],
    ["typing elsewhere after the caret moved is a new step", "xy", [{ moveTo: 1, at: 0 }, ...typed("1", 10), { moveTo: 3, at: 20 }, ...typed("2", 30)], ["x1y", "xy"]],
  ])("%s", (_case, doc, keys, expected) => {
    let state = EditorState.create({ doc, extensions: historyField });
    for (const key of keys) state = press(state, key);
    expect(undoTexts(state)).toEqual(expected);
  });

  it("redoes a joined step whole, with the caret after it", () => {
    let state = EditorState.create({ doc: "", extensions: historyField });
    for (const key of typed("rope", 0)) state = press(state, key);
    state = state.update(historyStepSpec(state, "undo")!).state;
    state = state.update(historyStepSpec(state, "redo")!).state;
    expect([state.doc.toString(), state.selection.main.head]).toEqual(["rope", 4]);
  });
});
