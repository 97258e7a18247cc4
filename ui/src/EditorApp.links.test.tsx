import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { saveFirstNotice } from "./preview/followLinks";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { advance, editorText, endPage, fireEvent, mountEditor, noticeText, settle, startPage } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

const text = "# Today\n\n[other](other.md) [report](papers/report.pdf) [web](https://example.com/a) [far](#far)\n";

async function start(path: string) {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(path ? fileRecord(path, text) : { path: "", name: "Untitled.md", content: text });
  await settle();
  // The preview follows the text a frame later.
  await advance(100);
}

// Clicks the preview's link named label; true when the page's default went ahead.
function clickLink(label: string): boolean {
  const link = [...document.querySelectorAll<HTMLAnchorElement>(".previewPane a")].find((each) => each.textContent === label);
  if (!link) throw new Error(`no link ${label} in the preview`);
  return fireEvent.click(link);
}

const backendCalls = () => bridge.calls.filter((call) => !["GetStartupDocument", "TakeStartupNotices", "WatchMarkdownPath", "ExamineMarkdownPath"].includes(call.method));

describe("links in the preview", () => {
  it("opens a linked Markdown file in the editor, as a recent file opens", async () => {
    await start("/home/ann/notes/today.md");
    expect(clickLink("other")).toBe(false);
    bridge.next("OpenMarkdownPath").resolve(fileRecord("/home/ann/notes/other.md", "# Other\n"));
    await advance(100);
    expect(bridge.calls.find((call) => call.method === "OpenMarkdownPath")!.args).toEqual(["/home/ann/notes/other.md"]);
    expect(editorText()).toBe("# Other\n");
    expect(noticeText()).toBe("Opened other.md");
  });

  it("hands any other linked file to the desktop and shows why it could not open", async () => {
    await start("/home/ann/notes/today.md");
    expect(clickLink("report")).toBe(false);
    bridge.next("OpenLinkedFile").reject("There is no file /home/ann/notes/papers/report.pdf.");
    await advance(100);
    expect(bridge.calls.find((call) => call.method === "OpenLinkedFile")!.args).toEqual(["/home/ann/notes/papers/report.pdf"]);
    expect(noticeText()).toBe("There is no file /home/ann/notes/papers/report.pdf.");
    expect(editorText()).toBe(text);
  });

  it("asks to save a document without a file before a relative link is followed", async () => {
    await start("");
    expect(clickLink("other")).toBe(false);
    await advance(100);
    expect(noticeText()).toBe(saveFirstNotice);
    expect(backendCalls()).toEqual([]);
  });

  it("opens a web address through a new window, which the shell hands to the system", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await start("/home/ann/notes/today.md");
    expect(clickLink("web")).toBe(false);
    expect(open).toHaveBeenCalledWith("https://example.com/a", "_blank", "noopener");
    expect(backendCalls()).toEqual([]);
    open.mockRestore();
  });

  it("says so when no heading has a link's name", async () => {
    await start("/home/ann/notes/today.md");
    expect(clickLink("far")).toBe(false);
    await advance(100);
    expect(noticeText()).toBe('No heading in this document is called "far"');
  });
});
