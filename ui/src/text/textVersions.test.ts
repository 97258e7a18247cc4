// @vitest-environment node
import { EditorState, Text, type ChangeSpec } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { changeBetween, recordChange, stringOf } from "./textVersions";

// The texts a run of changes makes, each recorded as the editor records them.
function edited(start: string, changes: ChangeSpec[]): Text[] {
  let state = EditorState.create({ doc: start });
  const texts = [state.doc];
  for (const change of changes) {
    const transaction = state.update({ changes: change });
    recordChange(transaction);
    state = transaction.state;
    texts.push(state.doc);
  }
  return texts;
}

const long = Array.from({ length: 3000 }, (_, i) => `line ${i} of a long text`).join("\n");

const cases: [string, string, ChangeSpec[]][] = [
  ["a key typed", "abc", [{ from: 1, insert: "x" }]],
  ["keys typed and deleted in turn", "hello world", [{ from: 5, insert: "," }, { from: 0, to: 1, insert: "H" }, { from: 11, to: 12 }]],
  ["a line split and joined", "one two", [{ from: 3, insert: "\n" }, { from: 3, to: 4 }]],
  ["two places changed at once", "0123456789", [[{ from: 1, insert: "a" }, { from: 8, to: 9, insert: "bb" }]]],
  ["everything replaced", "old text", [{ from: 0, to: 8, insert: "new" }]],
  ["keys deep inside a long text", long, [{ from: 40_000, insert: "x" }, { from: 40_001, insert: "y" }, { from: 100, to: 120 }]],
];

describe("text versions", () => {
  it.each(cases)("know the change %s made", (_case, start, changes) => {
    const texts = edited(start, changes);
    for (let from = 0; from < texts.length; from += 1) {
      for (let to = from; to < texts.length; to += 1) {
        const before = texts[from].toString();
        const after = texts[to].toString();
        const edit = changeBetween(texts[from], texts[to])!;
        expect(before.length - edit.toA).toBe(after.length - edit.toB);
        expect(before.slice(0, edit.from) + after.slice(edit.from, edit.toB) + before.slice(edit.toA)).toBe(after);
      }
    }
  });

  it.each(cases)("make each text's string from the one before, after %s", (_case, start, changes) => {
    for (const text of edited(start, changes)) expect(stringOf(text)).toBe(text.toString());
  });

  it("do not know a change they were not told of", () => {
    const [start] = edited("abc", []);
    const other = Text.of(["abd"]);
    expect(changeBetween(start, other)).toBeUndefined();
    expect(changeBetween(other, start)).toBeUndefined();
    expect(stringOf(other)).toBe("abd");
  });
});
