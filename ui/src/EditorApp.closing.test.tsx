import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DocumentRecord } from "./backend/documentRecord";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { advance, endPage, mountEditor, settle, startPage, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

const path = "/notes/a.md";
const beside = "/notes/a (edited here 2026-12-19 1430).md";
const recovered = "/data/quillion/recovered/a (edited here 2026-12-19 1430).md";
const callsOf = (method: string) => bridge.calls.filter((call) => call.method === method);

async function open(record: DocumentRecord) {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(record);
  await settle();
}

describe("closing keeps the edits its file does not hold", () => {
  it.each([
    {
      what: "an autosave that failed before the close",
      record: fileRecord(path, "v1"),
      before: async () => {
        await advance(1400);
        bridge.next("SaveMarkdown").reject("save /notes/a.md: Read-only file system");
        await settle();
      },
      why: "the last save failed: save /notes/a.md: Read-only file system",
    },
    {
      what: "the close's own autosave failing",
      record: fileRecord(path, "v1"),
      during: () => bridge.next("SaveMarkdown").reject("save /notes/a.md: No space left on device"),
      why: "the last save failed: save /notes/a.md: No space left on device",
    },
    {
      what: "a file that is not valid UTF-8",
      record: { ...fileRecord(path, "caf\uFFFD"), lossy: true },
      why: "the file is not valid UTF-8",
    },
  ])("after $what: beside the file", async ({ record, before, during, why }) => {
    await open(record);
    type("my words");
    await before?.();
    const closing = window.quillionBeforeClose!();
    await settle();
    during?.();
    await settle();
    expect(bridge.next("SaveMarkdownBeside").args).toEqual([path, "my words"]);
    bridge.next("SaveMarkdownBeside").resolve(fileRecord(beside, "my words"));
    expect(await closing).toEqual({ kept: beside, notice: `Kept your edits in ${beside} (${why})` });
  });

  it("goes to the recovered folder when the folder refuses the copy beside the file", async () => {
    await open(fileRecord(path, "v1"));
    type("my words");
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdown").reject("save /notes/a.md: Read-only file system");
    await settle();
    bridge.next("SaveMarkdownBeside").reject(`save ${beside}: Read-only file system`);
    await settle();
    expect(bridge.next("SaveMarkdownRecovered").args).toEqual(["a.md", "my words"]);
    bridge.next("SaveMarkdownRecovered").resolve(recovered);
    expect(await closing).toEqual({
      kept: recovered,
      notice: `Kept your edits in ${recovered} (the last save failed: save /notes/a.md: Read-only file system)`,
    });
  });

  it("keeps the file's line breaks in the copy", async () => {
    await open({ ...fileRecord(path, "one\r\n"), lossy: true });
    type("one\ntwo");
    const closing = window.quillionBeforeClose!();
    await settle();
    expect(bridge.next("SaveMarkdownBeside").args).toEqual([path, "one\r\ntwo"]);
    bridge.next("SaveMarkdownBeside").resolve(fileRecord(beside, ""));
    await closing;
  });

  it("writes no copy when the close's autosave wrote the text, though the page has not drawn it yet", async () => {
    await open(fileRecord(path, "v1"));
    type("v2");
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdown").resolve(fileRecord(path, "v2"));
    expect(await closing).toEqual({});
    expect(callsOf("SaveMarkdownBeside")).toHaveLength(0);
    expect(callsOf("SaveMarkdownRecovered")).toHaveLength(0);
  });

  it("writes no copy of a welcome document nobody typed into", async () => {
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    await advance(1400);
    expect(await window.quillionBeforeClose!()).toEqual({});
    expect(callsOf("SaveMarkdownRecovered")).toHaveLength(0);
  });
});

describe("the edits handed to the shell at the start of a close", () => {
  it("are the typed text as it would be written, until autosave has written it", async () => {
    await open({ ...fileRecord(path, "one\r\n"), lossy: false });
    expect(window.quillionUnsavedAtClose!()).toBeNull();
    type("one\ntwo");
    expect(window.quillionUnsavedAtClose!()).toEqual({ name: "a.md", text: "one\r\ntwo" });
    await advance(1400);
    // Still in the disk's hands: not yet in the file.
    expect(window.quillionUnsavedAtClose!()).toEqual({ name: "a.md", text: "one\r\ntwo" });
    bridge.next("SaveMarkdown").resolve(fileRecord(path, "one\r\ntwo"));
    await settle();
    expect(window.quillionUnsavedAtClose!()).toBeNull();
  });
});
