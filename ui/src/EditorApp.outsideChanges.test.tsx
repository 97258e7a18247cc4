import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DocumentRecord } from "./backend/documentRecord";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { act, advance, button, editorText, endPage, fireEvent, mountEditor, noticeText, select, selection, settle, startPage, storedDraft, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

const path = "/notes/a.md";
const status = () => document.querySelector(".statusbar span")!.textContent;
const callsOf = (method: string) => bridge.calls.filter((call) => call.method === method);
const changedNotice = "a.md changed on disk — autosave is paused. Save to keep your version, or reopen the file to take the other";
const goneNotice = "a.md was deleted or renamed on disk — autosave is paused. Save to write it back";

async function openFile(content = "line one\nline two\n") {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(fileRecord(path, content));
  await settle();
}

// Another program's version of the file, a minute after the one the page read.
function theirs(content: string): DocumentRecord {
  return { ...fileRecord(path, content), modifiedAt: "2026-12-15T10:01:00Z", version: `theirs: ${content}` };
}

const outsideChanges = {
  changed: () => bridge.disk.set(path, { modifiedAt: "2026-12-15T10:01:00Z", size: 14 }),
  deleted: () => bridge.disk.set(path, null),
  renamed: () => {
    bridge.disk.set(path, null);
    bridge.disk.set("/notes/b.md", { modifiedAt: "2026-12-15T10:00:00Z", size: 18 });
  },
};

// The back end's watcher reports a change of the open file.
async function watcherReports() {
  act(() => bridge.emit("document:changed", path));
  await settle();
}

// How the page comes to look at the file: told by the back end's watcher, or, when the
// watcher missed the change, on its own before the next write (a document with edits) or
// when the window gets the focus back (a document without).
async function notice(watcher: "seen" | "missed", dirty: boolean) {
  if (watcher === "seen") return watcherReports();
  if (dirty) await advance(1400);
  else act(() => void window.dispatchEvent(new Event("focus")));
  await settle();
}

describe("a file changed by another program", () => {
  describe.each(["seen", "missed"] as const)("watcher %s", (watcher) => {
    it.each(["changed", "deleted", "renamed"] as const)("a clean document, file %s", async (change) => {
      await openFile();
      outsideChanges[change]();
      await notice(watcher, false);
      if (change === "changed") {
        bridge.next("OpenMarkdownPath").resolve(theirs("their version\n"));
        await settle();
        expect(editorText()).toBe("their version\n");
        expect(noticeText()).toBe("Reloaded a.md: it changed on disk");
        expect(status()).toBe("Saved");
        type("their version\nmine too\n");
        await advance(1400);
        expect(bridge.next("SaveMarkdown").args).toEqual([path, "their version\nmine too\n", "theirs: their version\n"]);
        return;
      }
      expect(callsOf("OpenMarkdownPath")).toHaveLength(0);
      expect(noticeText()).toBe(goneNotice);
      type("typed after it went");
      await advance(5000);
      expect(callsOf("SaveMarkdown")).toHaveLength(0);
      fireEvent.click(button("Save"));
      await settle();
      expect(bridge.next("SaveMarkdown").args).toEqual([path, "typed after it went"]);
    });

    it.each(["changed", "deleted", "renamed"] as const)("a document with edits, file %s", async (change) => {
      await openFile();
      type("my edits\n");
      outsideChanges[change]();
      await notice(watcher, true);
      // Paused: further typing neither writes nor keeps asking the back end. A change the
      // watcher missed was found by the autosave's write, which the back end refused.
      const looks = callsOf("ExamineMarkdownPath").length;
      const saves = callsOf("SaveMarkdown");
      expect(saves.length).toBe(watcher === "seen" ? 0 : 1);
      type("my edits\nstill mine\n");
      await advance(5000);
      expect(callsOf("ExamineMarkdownPath")).toHaveLength(looks);
      type("my edits\n");
      expect(callsOf("SaveMarkdown")).toHaveLength(saves.length);
      expect(callsOf("OpenMarkdownPath")).toHaveLength(0);
      expect(editorText()).toBe("my edits\n");
      expect(status()).toBe("Unsaved changes");
      expect(noticeText()).toBe(change === "changed" ? changedNotice : goneNotice);

      // Save writes on request, and autosave takes up its work again.
      fireEvent.click(button("Save"));
      await settle();
      expect(bridge.next("SaveMarkdown").args).toEqual([path, "my edits\n"]);
      bridge.next("SaveMarkdown").resolve(fileRecord(path, "my edits\n"));
      await settle();
      expect(noticeText()).toBe("Saved a.md");
      type("my edits\nand more\n");
      await advance(1400);
      expect(bridge.next("SaveMarkdown").args).toEqual([path, "my edits\nand more\n", fileRecord(path, "my edits\n").version]);
    });
  });

  it("keeps the caret on the same text when lines arrive above it", async () => {
    await openFile("first\nsecond\nthird\n");
    select(9);  // after "sec" in the second line
    bridge.disk.set(path, { modifiedAt: "2026-12-15T10:01:00Z", size: 23 });
    await watcherReports();
    bridge.next("OpenMarkdownPath").resolve(theirs("new top\nfirst\nsecond\nthird\n"));
    await settle();
    expect(editorText()).toBe("new top\nfirst\nsecond\nthird\n");
    expect(selection().start).toBe(17);
    expect(button("Undo").disabled).toBe(true);
  });

  it("pauses instead of reloading when typing began while the file was read", async () => {
    await openFile();
    bridge.disk.set(path, { modifiedAt: "2026-12-15T10:01:00Z", size: 14 });
    await watcherReports();
    type("typed meanwhile");
    bridge.next("OpenMarkdownPath").resolve(theirs("their version\n"));
    await settle();
    expect(editorText()).toBe("typed meanwhile");
    expect(noticeText()).toBe(changedNotice);
  });

  it("takes the other version when the file is opened again, keeping the edits beside it", async () => {
    await openFile();
    type("my edits\n");
    outsideChanges.changed();
    await watcherReports();
    fireEvent.click(button("Open"));
    bridge.next("OpenMarkdownDialog").resolve(theirs("their version\n"));
    await settle();
    const beside = "/notes/a (edited here 2026-12-19 1430).md";
    expect(bridge.next("SaveMarkdownBeside").args).toEqual([path, "my edits\n"]);
    bridge.next("SaveMarkdownBeside").resolve(fileRecord(beside, "my edits\n"));
    await settle();
    expect(editorText()).toBe("their version\n");
    expect(noticeText()).toBe(`Opened a.md · Kept your edits in ${beside} (the file changed on disk)`);
    type("their version\nmine\n");
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args).toEqual([path, "their version\nmine\n", "theirs: their version\n"]);
  });

  it("does not take the page's own writes for another program's", async () => {
    await openFile("v1");
    type("v2");
    await advance(1400);
    const first = bridge.next("SaveMarkdown");
    // The next autosave is due before the answer to the first has reached the document.
    type("v3");
    await advance(1400);
    first.resolve({ ...fileRecord(path, "v2"), modifiedAt: "2026-12-15T10:00:02Z" });
    await settle();
    // It expects the version the first one wrote, not the one the document read.
    expect(bridge.next("SaveMarkdown").args).toEqual([path, "v3", fileRecord(path, "v2").version]);

    // A late event about a write of the page's own changes nothing.
    await watcherReports();
    expect(callsOf("OpenMarkdownPath")).toHaveLength(0);
  });

  it("ignores an event about another file", async () => {
    await openFile();
    type("mine");
    act(() => bridge.emit("document:changed", "/notes/other.md"));
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual([path, "mine"]);
  });

  // Another program's edit of the same length within the same second: only the version
  // tells it from the page's own.
  it.each([false, true])("takes a version of the same size and second for another program's, edits %s", async (dirty) => {
    await openFile("teh cat\n");
    if (dirty) type("teh cat\nmore\n");
    bridge.disk.set(path, { modifiedAt: "2026-12-15T10:00:00Z", size: 8, version: "the other program's" });
    await watcherReports();
    if (dirty) {
      expect(noticeText()).toBe(changedNotice);
      await advance(5000);
      expect(callsOf("SaveMarkdown")).toHaveLength(0);
    } else {
      expect(callsOf("OpenMarkdownPath")).toHaveLength(1);
    }
  });

  it("pauses autosave when the back end answers that the file changed on disk", async () => {
    await openFile();
    type("my edits\n");
    await advance(1400);
    // The file changed after the page's last look: only the back end's check sees it.
    bridge.next("SaveMarkdown").resolve({ notSaved: "changed on disk" });
    await settle();
    expect(noticeText()).toBe(changedNotice);
    expect(status()).toBe("Unsaved changes");
    type("my edits\nstill mine\n");
    await advance(5000);
    expect(callsOf("SaveMarkdown")).toHaveLength(1);
  });
});

describe("closing the window while autosave is paused", () => {
  async function pausedWithEdits() {
    await openFile();
    type("my edits\n");
    outsideChanges.changed();
    await watcherReports();
  }

  it("writes the edits beside the file, never over it, and leaves the draft alone", async () => {
    const draft = JSON.stringify({ name: "Kept.md", content: "older draft", savedAt: "2026-01-01T00:00:00.000Z" });
    window.localStorage.setItem("quillion-draft", draft);
    await pausedWithEdits();
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdownBeside").resolve(fileRecord("/notes/a (edited here 2026-12-15 1001).md", "my edits\n"));
    expect(await closing).toEqual({
      kept: "/notes/a (edited here 2026-12-15 1001).md",
      notice: "Kept your edits in /notes/a (edited here 2026-12-15 1001).md (the file changed on disk)",
    });
    expect(bridge.calls.find((call) => call.method === "SaveMarkdownBeside")?.args).toEqual([path, "my edits\n"]);
    expect(callsOf("SaveMarkdown")).toHaveLength(0);
    expect(window.localStorage.getItem("quillion-draft")).toBe(draft);
  });

  it("writes beside when the change is found only by the close's own autosave", async () => {
    await openFile();
    type("my edits\n");
    outsideChanges.deleted();
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdownBeside").resolve(fileRecord("/notes/a (edited here 2026-12-15 1001).md", "my edits\n"));
    await closing;
    // Its one write expected the version read, which the back end no longer found.
    expect(callsOf("SaveMarkdown").map((call) => call.args[2])).toEqual([fileRecord(path, "line one\nline two\n").version]);
  });

  it("writes beside when the close comes while the autosave's write waits for its answer", async () => {
    await openFile();
    type("my edits\n");
    await advance(1400);
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdown").resolve({ notSaved: "changed on disk" });
    await settle();
    bridge.next("SaveMarkdownBeside").resolve(fileRecord("/notes/a (edited here 2026-12-15 1001).md", "my edits\n"));
    await closing;
    expect(callsOf("SaveMarkdown")).toHaveLength(1);
  });

  it("keeps the edits in the recovered folder when nothing can be written beside the file", async () => {
    await pausedWithEdits();
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdownBeside").reject("save /notes/a (edited here 2026-12-15 1001).md: No such file or directory");
    await settle();
    expect(bridge.next("SaveMarkdownRecovered").args).toEqual(["a.md", "my edits\n"]);
    bridge.next("SaveMarkdownRecovered").resolve("/data/recovered/a (edited here 2026-12-15 1001).md");
    expect((await closing).kept).toBe("/data/recovered/a (edited here 2026-12-15 1001).md");
  });

  it("says the edits are lost to the disk when neither file can be written, and keeps the draft", async () => {
    await pausedWithEdits();
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdownBeside").reject("save /notes/a (edited here 2026-12-15 1001).md: Read-only file system");
    await settle();
    bridge.next("SaveMarkdownRecovered").reject("save /data/recovered/a.md: No space left on device");
    const report = await closing;
    expect(report.kept).toBeUndefined();
    expect(report.lost).toBe(
      "Your edits to a.md could not be written to any file (the file changed on disk). Tried beside the file: " +
        "save /notes/a (edited here 2026-12-15 1001).md: Read-only file system; in the recovered folder: " +
        "save /data/recovered/a.md: No space left on device. They are only in the local draft, which a start without a file restores.",
    );
    expect(storedDraft()).toMatchObject({ name: "a.md", content: "my edits\n" });
  });

  it("writes nothing beside a document without edits", async () => {
    await openFile();
    outsideChanges.deleted();
    await watcherReports();
    await window.quillionBeforeClose!();
    expect(callsOf("SaveMarkdownBeside")).toHaveLength(0);
  });
});
