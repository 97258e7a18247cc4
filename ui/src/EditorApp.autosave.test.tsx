import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { advance, button, editorText, endPage, fireEvent, mountEditor, noticeText, settle, startPage, storedDraft, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

async function openFile(path = "/notes/a.md", content = "saved") {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(fileRecord(path, content));
  await settle();
}

const status = () => document.querySelector(".statusbar span")!.textContent;

describe("file autosave", () => {
  it("writes 1400 ms after the last keystroke, with the text of that moment", async () => {
    await openFile();
    type("s1");
    await advance(1000);
    type("s12");
    await advance(1399);
    expect(bridge.pending("SaveMarkdown")).toHaveLength(0);
    await advance(1);
    // With the version the page read: the back end writes only while the file is that one.
    expect(bridge.next("SaveMarkdown").args).toEqual(["/notes/a.md", "s12", fileRecord("/notes/a.md", "saved").version]);
  });

  it("marks the document clean, keeps history and shows the file's name", async () => {
    await openFile();
    type("new text");
    await advance(1400);
    bridge.next("SaveMarkdown").resolve(fileRecord("/notes/a.md", "new text"));
    await settle();
    expect(noticeText()).toBe("Autosaved a.md");
    expect(status()).toBe("Saved");
    expect(button("Undo").disabled).toBe(false);
    await advance(5000);
    expect(bridge.pending("SaveMarkdown")).toHaveLength(0);
  });

  it("reports a failure and stays dirty", async () => {
    await openFile();
    type("x");
    await advance(1400);
    bridge.next("SaveMarkdown").reject("open /notes/a.md: read-only file system");
    await settle();
    expect(noticeText()).toBe("Autosave failed: open /notes/a.md: read-only file system");
    expect(status()).toBe("Unsaved changes");
  });

  it("ignores an answer for another path", async () => {
    await openFile();
    type("x");
    await advance(1400);
    bridge.next("SaveMarkdown").resolve(fileRecord("/elsewhere/a.md", "x"));
    await settle();
    expect(noticeText()).toBe("Opened a.md");
    expect(status()).toBe("Unsaved changes");
  });

  it.each([
    ["a clean document with a file", async () => {}],
    ["undo back to the saved text", async () => {
      type("changed");
      await advance(500);
      fireEvent.click(button("Undo"));
    }],
    ["a renamed clean document", async () => {
      fireEvent.click(button("Rename document"));
      fireEvent.change(document.querySelector(".titleInput")!, { target: { value: "other" } });
      fireEvent.keyDown(document.querySelector(".titleInput")!, { key: "Enter" });
    }],
  ])("writes nothing for %s", async (_case, act) => {
    await openFile();
    await act();
    await advance(3000);
    expect(bridge.pending("SaveMarkdown")).toHaveLength(0);
    expect(storedDraft()).toBeUndefined();
  });

  it("writes the pending write of a document replaced within 1400 ms before it goes, and no more", async () => {
    await openFile();
    type("not lost");
    await advance(1000);
    fireEvent.click(button("Open"));
    bridge.next("OpenMarkdownDialog").resolve(fileRecord("/notes/b.md", "b"));
    await settle();
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual(["/notes/a.md", "not lost"]);
    expect(editorText()).toBe("not lost");
    bridge.next("SaveMarkdown").resolve(fileRecord("/notes/a.md", "not lost"));
    await settle();
    expect(editorText()).toBe("b");
    await advance(3000);
    expect(bridge.pending("SaveMarkdown")).toHaveLength(0);
  });

  it("cancels a pending write when Save makes the document clean", async () => {
    await openFile();
    type("v2");
    await advance(500);
    fireEvent.click(button("Save"));
    await settle();
    bridge.next("SaveMarkdown").resolve(fileRecord("/notes/a.md", "v2"));
    await settle();
    await advance(3000);
    expect(bridge.calls.filter((call) => call.method === "SaveMarkdown")).toHaveLength(1);
  });
});

describe("draft autosave", () => {
  async function startWithoutFile() {
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
  }

  it("stores the welcome document 1400 ms after start", async () => {
    await startWithoutFile();
    await advance(1399);
    expect(storedDraft()).toBeUndefined();
    await advance(1);
    expect(storedDraft()?.name).toBe("Untitled.md");
    expect(noticeText()).toBe("Draft autosaved locally");
  });

  it("stores a renamed document under its new name", async () => {
    await startWithoutFile();
    fireEvent.click(button("Rename document"));
    fireEvent.change(document.querySelector(".titleInput")!, { target: { value: "Ideas" } });
    fireEvent.blur(document.querySelector(".titleInput")!);
    await advance(1400);
    expect(storedDraft()?.name).toBe("Ideas.md");
  });

  it("writes once per pause in typing", async () => {
    await startWithoutFile();
    type("a");
    await advance(700);
    type("ab");
    await advance(1400);
    expect(storedDraft()?.content).toBe("ab");
    window.localStorage.removeItem("quillion-draft");
    await advance(5000);
    expect(storedDraft()).toBeUndefined();
  });

  it("New removes the draft, and stores the new document's text 1400 ms later", async () => {
    await startWithoutFile();
    await advance(1400);
    fireEvent.click(button("New"));
    bridge.next("NewDocument").resolve({ name: "Untitled.md", path: "", content: "fresh", modifiedAt: "", size: 0 });
    await settle();
    expect(storedDraft()).toBeUndefined();
    expect(noticeText()).toBe("New document");
    await advance(1400);
    expect(storedDraft()?.content).toBe("fresh");
  });

});

describe("the window's title", () => {
  it("marks a file's words not yet on disk, through the autosave's wait, until they are written", async () => {
    await openFile("/notes/plan.md", "saved");
    expect(document.title).toBe("plan.md — Quillion");
    type("saved and more");
    expect(document.title).toBe("• plan.md — Quillion");
    await advance(1400);
    expect(document.title).toBe("• plan.md — Quillion");
    bridge.next("SaveMarkdown").resolve(fileRecord("/notes/plan.md", "saved and more"));
    await settle();
    expect(document.title).toBe("plan.md — Quillion");
  });

  it("names a document without a file Untitled", async () => {
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    expect(document.title).toBe("Untitled — Quillion");
    type("an idea");
    expect(document.title).toBe("• Untitled — Quillion");
  });
});
