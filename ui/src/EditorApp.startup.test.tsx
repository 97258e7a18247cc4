import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { welcomeMarkdown } from "./text/welcomeMarkdown";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { advance, endPage, mountEditor, noticeText, settle, startPage, storedDraft, editorText, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

const storeDraft = (draft: unknown) => window.localStorage.setItem("quillion-draft", JSON.stringify(draft));

describe("start-up", () => {
  it("asks once for the start-up document and opens it, leaving a stored draft alone", async () => {
    storeDraft({ name: "d.md", content: "draft", savedAt: "x" });
    mountEditor();
    expect(bridge.calls.map((call) => call.method)).toEqual(["TakeStartupNotices", "GetStartupDocument"]);
    bridge.next("GetStartupDocument").resolve(fileRecord("/notes/start.md", "# Start\n"));
    await settle();
    expect(editorText()).toBe("# Start\n");
    expect(noticeText()).toBe("Opened start.md");
    expect(storedDraft()?.content).toBe("draft");
    expect(JSON.parse(window.localStorage.getItem("quillion-recent")!)).toEqual(["/notes/start.md"]);
  });

  it("shows what the last close kept, over the start-up's own notice, once", async () => {
    bridge.startupNotices = ["Kept your edits in /n/a (edited here 2026-12-19 1430).md (the file is not valid UTF-8)"];
    mountEditor();
    bridge.next("GetStartupDocument").resolve(fileRecord("/notes/start.md", "# Start\n"));
    await settle();
    expect(noticeText()).toBe("Kept your edits in /n/a (edited here 2026-12-19 1430).md (the file is not valid UTF-8)");
    expect(bridge.calls.filter((call) => call.method === "TakeStartupNotices")).toHaveLength(1);
  });

  it("keeps what the last close kept on show past the restored draft's autosave, until the user types", async () => {
    const kept = "Kept your edits in /data/recovered/Untitled (edited here 2026-12-19 1430).md (the document has no file)";
    bridge.startupNotices = [kept];
    storeDraft({ content: "my draft", savedAt: "2026-01-01T00:00:00.000Z" });
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    await advance(1400);
    expect(storedDraft()?.content).toBe("my draft");
    expect(noticeText()).toBe(kept);
    type("my draft, more");
    await advance(1400);
    expect(noticeText()).toBe("Draft autosaved locally");
  });

  it("shows every notice the last run kept, also when the start-up document fails", async () => {
    bridge.startupNotices = ["Kept your edits in /r/a.md (x)", "Kept your edits in /r/b.md (y)"];
    mountEditor();
    bridge.next("GetStartupDocument").reject("open /x.md: No such file or directory");
    await settle();
    expect(noticeText()).toBe("Kept your edits in /r/a.md (x) · Kept your edits in /r/b.md (y)");
  });

  it("restores the stored draft when there is no start-up document, then writes it again", async () => {
    storeDraft({ content: "my draft", savedAt: "2026-01-01T00:00:00.000Z" });
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    expect(editorText()).toBe("my draft");
    expect(document.querySelector(".titleButton")!.textContent).toBe("Untitled.md");
    expect(noticeText()).toBe("Restored autosaved draft");
    expect(document.querySelector(".statusbar span")!.textContent).toBe("Saved");
    await advance(1400);
    expect(noticeText()).toBe("Draft autosaved locally");
    expect(storedDraft()).toMatchObject({ name: "Untitled.md", content: "my draft" });
    expect(storedDraft()!.savedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });

  it.each([
    ["an empty content", JSON.stringify({ name: "a.md", content: "" })],
    ["text that is not JSON", "{broken"],
  ])("does not restore a draft with %s", async (_case, stored) => {
    window.localStorage.setItem("quillion-draft", stored);
    mountEditor();
    bridge.next("GetStartupDocument").resolve(null);
    await settle();
    expect(editorText()).toBe(welcomeMarkdown);
    expect(noticeText()).toBeUndefined();
  });

  it("shows a failing start-up call and keeps the welcome document", async () => {
    storeDraft({ name: "d.md", content: "draft" });
    mountEditor();
    bridge.next("GetStartupDocument").reject("open /x.md: permission denied");
    await settle();
    expect(noticeText()).toBe("open /x.md: permission denied");
    expect(editorText()).toBe(welcomeMarkdown);
  });

  it("without a bound back end starts from the welcome text and stores it as the draft", async () => {
    endPage();
    startPage({ bridge: false });
    mountEditor();
    await settle();
    await advance(1400);
    expect(noticeText()).toBe("Draft autosaved locally");
    expect(storedDraft()?.content).toBe(welcomeMarkdown);
  });
});

describe("back-end events", () => {
  it("opens a handed-over document over unsaved changes, once they are kept", async () => {
    mountEditor();
    type("unsaved work");
    bridge.emit("document:opened", fileRecord("C:\\docs\\second.md", "second"));
    await settle();
    const recovered = "C:\\data\\recovered\\Untitled (edited here 2026-12-19 1430).md";
    expect(bridge.next("SaveMarkdownRecovered").args).toEqual(["Untitled.md", "unsaved work"]);
    bridge.next("SaveMarkdownRecovered").resolve(recovered);
    await settle();
    expect(editorText()).toBe("second");
    expect(noticeText()).toBe(`Opened second.md · Kept your edits in ${recovered} (the document has no file)`);
    expect(document.querySelector(".docTitle span")!.textContent).toBe("C:\\docs\\second.md");
  });

  it("shows an error's text and keeps the document", async () => {
    mountEditor();
    type("kept");
    bridge.emit("document:error", "the file does not exist");
    await settle();
    expect(noticeText()).toBe("the file does not exist");
    expect(editorText()).toBe("kept");
  });

  it("ends both subscriptions when the editor is removed", () => {
    const view = mountEditor();
    expect([bridge.listenerCount("document:opened"), bridge.listenerCount("document:error")]).toEqual([1, 1]);
    view.unmount();
    expect([bridge.listenerCount("document:opened"), bridge.listenerCount("document:error")]).toEqual([0, 0]);
  });
});
