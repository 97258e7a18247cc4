// @vitest-environment node
import { EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { wrapInMark } from "./typedText";

describe("a mark typed over a selection", () => {
  it.each([
    ["`", "a `code` b"],
    ["*", "a *code* b"],
    ["_", "a _code_ b"],
    ["(", "a (code) b"],
    ["[", "a [code] b"],
  ])("%s wraps it and keeps it selected", (mark, wrapped) => {
    const state = EditorState.create({ doc: "a code b" });
    const after = state.update(wrapInMark(2, 6, mark)!).state;
    expect(after.doc.toString()).toBe(wrapped);
    expect(after.sliceDoc(after.selection.main.from, after.selection.main.to)).toBe("code");
  });

  it("wraps the kept selection again for bold", () => {
    let state = EditorState.create({ doc: "rope" });
    state = state.update(wrapInMark(0, 4, "*")!).state;
    const { from, to } = state.selection.main;
    state = state.update(wrapInMark(from, to, "*")!).state;
    expect(state.doc.toString()).toBe("**rope**");
  });

  it.each([
    ["another key", 2, 6, "x"],
    ["no selection", 3, 3, "*"],
  ])("leaves %s to the browser", (_case, from, to, key) => {
    expect(wrapInMark(from, to, key)).toBeUndefined();
  });
});
