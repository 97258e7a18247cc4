import { describe, expect, it } from "vitest";
import { historyLimit, pushCapped } from "./history";
import { initialSession, isDirty, sessionReducer, type SessionAction, type SessionState } from "./sessionReducer";

const run = (state: SessionState, ...actions: SessionAction[]) => actions.reduce(sessionReducer, state);
const loaded = () =>
  run(initialSession([]), { type: "load", record: { path: "/n.md", name: "n.md", content: "c0" } });
const changes = (count: number): SessionAction[] =>
  Array.from({ length: count }, (_, i) => ({ type: "update", content: `c${i + 1}` }));
const undos = (count: number): SessionAction[] => Array.from({ length: count }, () => ({ type: "undo" }));

describe("pushCapped", () => {
  it.each([
    [0, 1],
    [119, 120],
    [120, 120],
  ])("a stack of %i holds %i after a push, the new entry last", (size, expected) => {
    const stack = Array.from({ length: size }, (_, i) => `e${i}`);
    const pushed = pushCapped(stack, "new");
    expect(pushed).toHaveLength(expected);
    expect(pushed.at(-1)).toBe("new");
    if (size === historyLimit) expect(pushed[0]).toBe("e1");
  });
});

describe("edit history", () => {
  it("keeps 120 steps: 125 changes undo back to the fifth, and no further", () => {
    const state = run(loaded(), ...changes(125));
    expect(state.undoStack).toHaveLength(120);
    const undone = run(state, ...undos(120));
    expect(undone.document.content).toBe("c5");
    expect(run(undone, { type: "undo" })).toBe(undone);
    expect(undone.redoStack).toHaveLength(120);
  });

  it("records nothing for an unchanged text and keeps the redo stack", () => {
    const state = run(loaded(), ...changes(2), { type: "undo" });
    expect(run(state, { type: "update", content: state.document.content })).toBe(state);
  });

  it("empties the redo stack on a new change only", () => {
    const state = run(loaded(), ...changes(3), ...undos(2), { type: "redo" });
    expect(state.redoStack).toEqual(["c3"]);
    expect(run(state, { type: "update", content: "x" }).redoStack).toEqual([]);
  });

  it("makes the document clean when undo reaches the loaded text, dirty again on redo", () => {
    const state = run(loaded(), ...changes(1), { type: "undo" });
    expect(isDirty(state)).toBe(false);
    expect(isDirty(run(state, { type: "redo" }))).toBe(true);
  });

});
