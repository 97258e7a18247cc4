// @vitest-environment node
import { describe, expect, it } from "vitest";
import { emptyHistory, historyLimit, historyTexts, popNewest, pushCapped, type HistoryStack } from "./history";
import { initialSession, isDirty, sessionReducer, type SessionAction, type SessionState } from "./sessionReducer";
import { applyTextDiff, diffTexts } from "./textDiff";

const run = (state: SessionState, ...actions: SessionAction[]) => actions.reduce(sessionReducer, state);
const loaded = () =>
  run(initialSession([]), { type: "load", record: { path: "/n.md", name: "n.md", content: "c0" } });
const changes = (count: number): SessionAction[] =>
  Array.from({ length: count }, (_, i) => ({ type: "update", content: `c${i + 1}` }));
const undos = (count: number): SessionAction[] => Array.from({ length: count }, () => ({ type: "undo" }));
const stackOf = (texts: string[]) => texts.reduce(pushCapped, emptyHistory);

const long = "ab".repeat(6000);
describe("text diffs", () => {
  it.each([
    ["equal texts", "same", "same"],
    ["from empty", "", "new"],
    ["to empty", "old", ""],
    ["a character typed in the middle", "hello world", "hello, world"],
    ["a character deleted at the end", "hello!", "hello"],
    ["a repeated run grown by one", "aaaa", "aaaaa"],
    ["a change past several compare blocks", long + "x" + long, long + "yz" + long],
    ["a change in a block's last unit", "q".repeat(8191) + "r", "q".repeat(8192)],
    ["half of a surrogate pair", "a\uD83D\uDE00b", "a\uD83D\uDE01b"],
    ["lone surrogates", "\uD800x", "\uDC00x\uD800"],
    ["line breaks of every kind", "a\r\nb\rc", "a\nb\r\nc"],
  ])("rebuild %s exactly, both ways", (_case, a, b) => {
    expect(applyTextDiff(a, diffTexts(a, b))).toBe(b);
    expect(applyTextDiff(b, diffTexts(b, a))).toBe(a);
  });

  it("keeps only the changed part of a one-key edit", () => {
    const diff = diffTexts(long + long, long + "!" + long);
    expect(diff.middle.length).toBe(1);
    expect(diff.prefix + diff.suffix).toBe(long.length * 2);
  });
});

describe("history stack", () => {
  it.each([
    [[], []],
    [["a"], ["a"]],
    [["a", "ab", "abc", "xbc"], ["a", "ab", "abc", "xbc"]],
    [["same", "same"], ["same", "same"]],
  ])("gives back %j whole, oldest first", (pushed, texts) => {
    const stack = stackOf(pushed);
    expect(stack.length).toBe(pushed.length);
    expect(historyTexts(stack)).toEqual(texts);
  });

  it.each([
    [0, 1],
    [119, 120],
    [120, 120],
  ])("a stack of %i holds %i after a push, the new entry newest", (size, expected) => {
    const pushed = pushCapped(stackOf(Array.from({ length: size }, (_, i) => `e${i}`)), "new");
    const texts = historyTexts(pushed);
    expect(pushed.length).toBe(expected);
    expect(texts).toHaveLength(expected);
    expect(texts.at(-1)).toBe("new");
    if (size === historyLimit) expect(texts[0]).toBe("e1");
  });

  it("pops newest first and leaves the popped stack unchanged", () => {
    const stack = stackOf(["one", "two"]);
    const [newest, rest] = popNewest(stack) as [string, HistoryStack];
    expect(newest).toBe("two");
    expect(historyTexts(rest)).toEqual(["one"]);
    expect(historyTexts(stack)).toEqual(["one", "two"]);
    expect(popNewest(emptyHistory)).toBeUndefined();
  });

  it("holds a long document's 120 one-key versions in far less than 120 copies", () => {
    const base = "word ".repeat(40_000);
    const versions = Array.from({ length: 120 }, (_, i) => base.slice(0, 100_000) + "k".repeat(i) + base.slice(100_000));
    const stack = stackOf(versions);
    const storedUnits = stack.diffs.reduce((sum, diff) => sum + diff.middle.length, 0);
    expect(storedUnits).toBeLessThan(200);
    expect(historyTexts(stack)).toEqual(versions);
  });
});

describe("edit history", () => {
  it("keeps 120 steps: 125 changes undo back to the fifth, and no further", () => {
    const state = run(loaded(), ...changes(125));
    expect(state.undoStack.length).toBe(120);
    const undone = run(state, ...undos(120));
    expect(undone.document.content).toBe("c5");
    expect(run(undone, { type: "undo" })).toBe(undone);
    expect(historyTexts(undone.redoStack)).toEqual(Array.from({ length: 120 }, (_, i) => `c${125 - i}`));
  });

  it("steps back and forth through whole texts", () => {
    const texts = ["# T\n\nab", "# T\n\nabc", "# Title\n\nabc", ""];
    const typed = run(loaded(), ...texts.map((content): SessionAction => ({ type: "update", content })));
    const seen = [typed.document.content];
    let state = typed;
    for (let i = 0; i < texts.length; i += 1) {
      state = run(state, { type: "undo" });
      seen.push(state.document.content);
    }
    expect(seen).toEqual(["", "# Title\n\nabc", "# T\n\nabc", "# T\n\nab", "c0"]);
    const redone = run(state, { type: "redo" }, { type: "redo" });
    expect(redone.document.content).toBe("# T\n\nabc");
    expect(historyTexts(redone.undoStack)).toEqual(["c0", "# T\n\nab"]);
    expect(historyTexts(redone.redoStack)).toEqual(["", "# Title\n\nabc"]);
  });

  it("records nothing for an unchanged text and keeps the redo stack", () => {
    const state = run(loaded(), ...changes(2), { type: "undo" });
    expect(run(state, { type: "update", content: state.document.content })).toBe(state);
  });

  it("empties the redo stack on a new change only", () => {
    const state = run(loaded(), ...changes(3), ...undos(2), { type: "redo" });
    expect(historyTexts(state.redoStack)).toEqual(["c3"]);
    expect(run(state, { type: "update", content: "x" }).redoStack.length).toBe(0);
  });

  it("makes the document clean when undo reaches the loaded text, dirty again on redo", () => {
    const state = run(loaded(), ...changes(1), { type: "undo" });
    expect(isDirty(state)).toBe(false);
    expect(isDirty(run(state, { type: "redo" }))).toBe(true);
  });
});
