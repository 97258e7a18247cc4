import { describe, expect, it } from "vitest";
import { welcomeMarkdown } from "../text/welcomeMarkdown";
import { driveDocumentState, type DrivenStep } from "../testing/documentStateDriver";
import { initialDocumentState, isDirty, type DocumentState } from "./documentState";

const run = (state: DocumentState, ...steps: DrivenStep[]) => driveDocumentState(state).run(...steps);
const fresh = () => initialDocumentState([]);

describe("loading a document", () => {
  it.each([
    ["a name", { name: "a.md", path: "/x/b.md", content: "t" }, "a.md", "Opened a.md"],
    ["an empty name and a path", { name: "", path: "C:\\notes\\plan.md", content: "t" }, "plan.md", "Opened plan.md"],
    ["an empty name and no path", { name: "", path: "", content: "t" }, "Untitled.md", ""],
    ["a path ending in a separator", { name: "", path: "C:\\notes\\", content: "t" }, "Untitled.md", "Opened Untitled.md"],
  ])("names a record with %s", (_case, record, name, notice) => {
    const state = run(fresh(), { type: "notice", text: "old" }, { type: "load", record });
    expect(state.document.name).toBe(name);
    expect(state.notice).toBe(notice);
  });

  it("makes the document clean with empty history, ends renaming and remembers the path", () => {
    const state = run(
      fresh(),
      { type: "type", content: "typed" },
      { type: "undo" },
      { type: "type", content: "more" },
      { type: "startRename" },
      { type: "load", record: { name: "a.md", path: "/a.md", content: "A" } },
    );
    expect(state.savedContent.toString()).toBe("A");
    expect(state).toMatchObject({
      isRenaming: false,
      renameText: "",
      recentFiles: ["/a.md"],
    });
    expect([state.undoDepth, state.redoDepth]).toEqual([0, 0]);
    expect(isDirty(state)).toBe(false);
  });

  it("takes a given notice over the default one", () => {
    const state = run(fresh(), { type: "load", record: { name: "d.md", path: "", content: "x" }, notice: "Restored autosaved draft" });
    expect(state.notice).toBe("Restored autosaved draft");
  });

  it("ignores a missing record", () => {
    const state = fresh();
    expect(run(state, { type: "load", record: null })).toBe(state);
    expect(run(state, { type: "load", record: undefined })).toBe(state);
  });

  it("starts from the welcome document, clean and without a path", () => {
    const state = fresh();
    expect(state.document).toMatchObject({ name: "Untitled.md", path: "" });
    expect(state.document.content.toString()).toBe(welcomeMarkdown);
    expect(isDirty(state)).toBe(false);
  });
});

describe("renaming", () => {
  it.each([
    ["notes.md", "notes"],
    ["notes.md.md", "notes.md"],
    ["Notes.MARKDOWN", "Notes"],
    ["notes.txt", "notes.txt"],
  ])("starts from %j as %j", (name, renameText) => {
    const state = run(fresh(), { type: "load", record: { name, path: "", content: "" } }, { type: "startRename" });
    expect(state).toMatchObject({ isRenaming: true, renameText });
  });

  it.each([
    ["", "Renamed to plan.md"],
    ["/notes/old.md", "Name updated for the next Save as"],
  ])("commits a name for a document at %j with %j", (path, notice) => {
    const driver = driveDocumentState(fresh());
    const state = driver.run(
      { type: "load", record: { name: "old.md", path, content: "x" } },
      { type: "type", content: "dirty" },
      { type: "startRename" },
      { type: "renameText", text: "plan" },
      { type: "commitRename" },
    );
    expect(state.document).toMatchObject({ name: "plan.md", path });
    expect(state.document.content.toString()).toBe("dirty");
    expect(state).toMatchObject({ notice, isRenaming: false, renameText: "" });
    expect(driver.historyTexts("undo")).toEqual(["x"]);
  });

  it("cancels without touching the name or the notice, and a later commit does nothing", () => {
    const before = run(fresh(), { type: "notice", text: "kept" }, { type: "startRename" }, { type: "renameText", text: "new" });
    const after = run(before, { type: "cancelRename" }, { type: "commitRename" });
    expect(after.document.name).toBe("Untitled.md");
    expect(after).toMatchObject({ notice: "kept", isRenaming: false, renameText: "" });
  });
});
