import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { advance, button, endPage, fireEvent, mountEditor, noticeText, settle, startPage, storedDraft, editorText, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

const storedDraftText = JSON.stringify({ name: "Kept.md", content: "precious draft", savedAt: "2026-01-01T00:00:00.000Z" });
const status = () => document.querySelector(".statusbar span")!.textContent;
const saveCalls = () => bridge.calls.filter((call) => call.method === "SaveMarkdown");

async function open(record: ReturnType<typeof fileRecord>) {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(record);
  await settle();
}

describe("a stored draft is never lost to the welcome document", () => {
  it("writes no draft while the start-up call is unanswered, then restores it", async () => {
    window.localStorage.setItem("quillion-draft", storedDraftText);
    mountEditor();
    type("typed early");
    await advance(5000);
    expect(window.localStorage.getItem("quillion-draft")).toBe(storedDraftText);
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    expect(editorText()).toBe("precious draft");
  });

  it("keeps the stored draft when the start-up call fails, until the user edits", async () => {
    window.localStorage.setItem("quillion-draft", storedDraftText);
    mountEditor();
    bridge.next("GetStartupDocument").reject("open /x.md: permission denied");
    await settle();
    await advance(5000);
    expect(window.localStorage.getItem("quillion-draft")).toBe(storedDraftText);
    type("new work");
    await advance(1400);
    expect(storedDraft()?.content).toBe("new work");
  });

  it("keeps text typed before the start-up decision in a recovered file, not over the draft", async () => {
    window.localStorage.setItem("quillion-draft", storedDraftText);
    mountEditor();
    type("typed early");
    const closing = window.quillionBeforeClose!();
    await settle();
    expect(bridge.next("SaveMarkdownRecovered").args).toEqual(["Untitled.md", "typed early"]);
    bridge.next("SaveMarkdownRecovered").resolve("/data/recovered/Untitled (edited here 2026-12-19 1430).md");
    expect(await closing).toEqual({
      kept: "/data/recovered/Untitled (edited here 2026-12-19 1430).md",
      notice: "Kept your edits in /data/recovered/Untitled (edited here 2026-12-19 1430).md (the document has no file)",
    });
    expect(window.localStorage.getItem("quillion-draft")).toBe(storedDraftText);
  });
});

describe("no keystroke is lost to a save", () => {
  it("keeps text typed while Save waits, takes the returned file and autosaves the rest", async () => {
    await open(fileRecord("/n/a.md", "v1"));
    type("v2");
    fireEvent.click(button("Save"));
    await settle();
    type("v2 and more");
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "v2"));
    await settle();
    expect(editorText()).toBe("v2 and more");
    expect(noticeText()).toBe("Saved a.md");
    expect(status()).toBe("Unsaved changes");
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual(["/n/a.md", "v2 and more"]);
  });

  it("moves a document without a file to the chosen file and keeps the typing", async () => {
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    type("first");
    fireEvent.click(button("Save as"));
    await settle();
    type("first second");
    bridge.next("SaveMarkdownAs").resolve(fileRecord("/home/ann/Notes.md", "first"));
    await settle();
    expect(editorText()).toBe("first second");
    expect(document.querySelector(".titleButton")!.textContent).toBe("Notes.md");
    expect(document.querySelector(".docTitle span")!.textContent).toBe("/home/ann/Notes.md");
    expect(status()).toBe("Unsaved changes");
    type("first");
    expect(status()).toBe("Saved");
    fireEvent.click(button("Undo"));
    expect(editorText()).toBe("first second");
  });

  it("keeps text typed while a file autosave waits, and writes it next", async () => {
    await open(fileRecord("/n/a.md", "v1"));
    type("v2");
    await advance(1400);
    type("v3");
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "v2"));
    await settle();
    expect(editorText()).toBe("v3");
    expect(status()).toBe("Unsaved changes");
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual(["/n/a.md", "v3"]);
  });
});

describe("writes of one file never overlap", () => {
  it("sends the next autosave only after the previous write answered", async () => {
    await open(fileRecord("/n/a.md", "v1"));
    type("v2");
    await advance(1400);
    type("v3");
    await advance(1400);
    expect(saveCalls().map((call) => call.args[1])).toEqual(["v2"]);
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "v2"));
    await settle();
    expect(saveCalls().map((call) => call.args[1])).toEqual(["v2", "v3"]);
  });

  it("holds a Save back behind an autosave in flight, even a failing one", async () => {
    await open(fileRecord("/n/a.md", "v1"));
    type("v2");
    await advance(1400);
    type("v3");
    fireEvent.click(button("Save"));
    await settle();
    expect(saveCalls()).toHaveLength(1);
    bridge.next("SaveMarkdown").reject("open /n/a.md: disk full");
    await settle();
    expect(saveCalls().map((call) => call.args[1])).toEqual(["v2", "v3"]);
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "v3"));
    await settle();
    expect(noticeText()).toBe("Saved a.md");
    expect(status()).toBe("Saved");
  });
});

describe("a file that is not valid UTF-8", () => {
  const damaged = () => ({ ...fileRecord("/n/latin1.md", "caf\uFFFD au lait\n"), lossy: true });

  it.each([
    ["valid UTF-8", "café\n", undefined, true],
    ["valid UTF-8 that quotes U+FFFD itself", "the character \uFFFD itself\n", false, true],
    ["bytes that were not UTF-8", "caf\uFFFD\n", true, false],
    ["both", "\uFFFD quoted, caf\uFFFD\n", true, false],
  ])("is known by the back end's word, not the text: %s", async (_case, content, lossy, autosaved) => {
    await open({ ...fileRecord("/n/f.md", content), ...(lossy === undefined ? {} : { lossy }) });
    expect(noticeText()).toBe(
      autosaved
        ? "Opened f.md"
        : "Opened f.md — autosave is off: the file is not valid UTF-8 and saving would replace the unreadable bytes",
    );
    type(`${content}more\n`);
    await advance(1400);
    expect(saveCalls()).toHaveLength(autosaved ? 1 : 0);
  });

  it("says once on opening that autosave is off, and never autosaves it", async () => {
    await open(damaged());
    expect(noticeText()).toBe(
      "Opened latin1.md — autosave is off: the file is not valid UTF-8 and saving would replace the unreadable bytes",
    );
    type("café au lait\n");
    await advance(5000);
    expect(saveCalls()).toHaveLength(0);
    expect(noticeText()).toMatch(/autosave is off/);
  });

  it("still saves when asked, and autosaves what it wrote from then on", async () => {
    await open(damaged());
    type("café au lait\n");
    fireEvent.click(button("Save"));
    await settle();
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/latin1.md", "café au lait\n"));
    await settle();
    expect(noticeText()).toBe("Saved latin1.md");
    type("café\n");
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual(["/n/latin1.md", "café\n"]);
  });

  it.each([
    ["the desktop hands it over", async () => bridge.emit("document:opened", damaged())],
    ["it is opened from the dialog", async () => {
      fireEvent.click(button("Open"));
      bridge.next("OpenMarkdownDialog").resolve(damaged());
    }],
  ])("is not autosaved either when %s", async (_case, openIt) => {
    await open(fileRecord("/n/a.md", "a"));
    await openIt();
    await settle();
    type("edited");
    await advance(5000);
    expect(saveCalls()).toHaveLength(0);
  });
});

describe("line endings survive", () => {
  it("edits a CR LF file with line feeds and writes CR LF back, by autosave and Save", async () => {
    await open(fileRecord("/n/win.md", "one\r\ntwo\r\n"));
    expect(editorText()).toBe("one\ntwo\n");
    expect(status()).toBe("Saved");
    type("one\ntwo\nthree\n");
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual(["/n/win.md", "one\r\ntwo\r\nthree\r\n"]);
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/win.md", "one\r\ntwo\r\nthree\r\n"));
    await settle();
    expect(status()).toBe("Saved");
    fireEvent.click(button("Save"));
    await settle();
    expect(bridge.next("SaveMarkdown").args[1]).toBe("one\r\ntwo\r\nthree\r\n");
  });

  it("keeps a CR LF draft in CR LF", async () => {
    window.localStorage.setItem("quillion-draft", JSON.stringify({ name: "d.md", content: "a\r\nb" }));
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    expect(editorText()).toBe("a\nb");
    type("a\nb\nc");
    await advance(1400);
    expect(storedDraft()?.content).toBe("a\r\nb\r\nc");
  });

  it("keeps a line-feed file in line feeds", async () => {
    await open(fileRecord("/n/unix.md", "one\ntwo\n"));
    type("one\ntwo\nthree\n");
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args[1]).toBe("one\ntwo\nthree\n");
  });
});

describe("closing the window", () => {
  it("writes a pending file autosave at once and resolves when it is answered", async () => {
    await open(fileRecord("/n/a.md", "v1"));
    type("v2");
    let done = false;
    const closing = window.quillionBeforeClose!().then(() => (done = true));
    await settle();
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual(["/n/a.md", "v2"]);
    expect(done).toBe(false);
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "v2"));
    await closing;
    expect(done).toBe(true);
    await advance(3000);
    expect(saveCalls()).toHaveLength(1);
  });

  it("waits for a write in flight before writing the newer text", async () => {
    await open(fileRecord("/n/a.md", "v1"));
    type("v2");
    await advance(1400);
    type("v3");
    const closing = window.quillionBeforeClose!();
    await settle();
    expect(saveCalls()).toHaveLength(1);
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "v2"));
    await settle();
    expect(bridge.next("SaveMarkdown").args[1]).toBe("v3");
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "v3"));
    await closing;
  });

  it("writes a pending draft at once, and keeps the text in a recovered file too", async () => {
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    type("unsaved idea");
    const closing = window.quillionBeforeClose!();
    await settle();
    expect(storedDraft()?.content).toBe("unsaved idea");
    bridge.next("SaveMarkdownRecovered").resolve("/data/recovered/Untitled (edited here 2026-12-19 1430).md");
    expect((await closing).kept).toBe("/data/recovered/Untitled (edited here 2026-12-19 1430).md");
  });

  it("has nothing to write for a clean file and is gone with the editor", async () => {
    const view = mountEditor();
    bridge.next("GetStartupDocument").resolve(fileRecord("/n/a.md", "v1"));
    await settle();
    await window.quillionBeforeClose!();
    expect(saveCalls()).toHaveLength(0);
    view.unmount();
    expect(window.quillionBeforeClose).toBeUndefined();
  });
});
