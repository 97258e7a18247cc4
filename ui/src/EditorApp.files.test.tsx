import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { welcomeMarkdown } from "./text/welcomeMarkdown";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { button, editorFocused, endPage, fireEvent, mountEditor, noticeText, screen, settle, startPage, storedDraft, editorText, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

async function start(record: ReturnType<typeof fileRecord> | null = null) {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(record);
  await settle();
}

async function click(title: string) {
  fireEvent.click(button(title));
  await settle();
}

const title = () => document.querySelector(".titleButton")?.textContent;
const pathLine = () => document.querySelector(".docTitle span")!.textContent;
const recentTitles = () => [...document.querySelectorAll(".recentList button:not(.forgetRecent)")].map((entry) => entry.getAttribute("title"));

describe("opening", () => {
  it("opens a chosen file and puts it at the head of the recent list", async () => {
    window.localStorage.setItem("quillion-recent", JSON.stringify(["/old.md"]));
    await start();
    await click("Open");
    bridge.next("OpenMarkdownDialog").resolve(fileRecord("/notes/plan.md", "plan"));
    await settle();
    expect(editorText()).toBe("plan");
    expect(noticeText()).toBe("Opened plan.md");
    expect(recentTitles()).toEqual(["/notes/plan.md", "/old.md"]);
    expect(JSON.parse(window.localStorage.getItem("quillion-recent")!)).toEqual(["/notes/plan.md", "/old.md"]);
  });

  it("changes nothing when the dialog is cancelled", async () => {
    await start();
    type("mine");
    await click("Open");
    bridge.next("OpenMarkdownDialog").resolve(null);
    await settle();
    expect(editorText()).toBe("mine");
    expect(noticeText()).toBeUndefined();
  });

  it("shows a refusal and keeps the document", async () => {
    await start();
    await click("Open");
    bridge.next("OpenMarkdownDialog").reject("only Markdown files (.md, .markdown, .mdown, .mkd) can be opened");
    await settle();
    expect(noticeText()).toBe("only Markdown files (.md, .markdown, .mdown, .mkd) can be opened");
    expect(editorText()).toBe(welcomeMarkdown);
  });

  it("opens a recent entry and keeps one that fails", async () => {
    window.localStorage.setItem("quillion-recent", JSON.stringify(["/a/x.md", "/b/x.md"]));
    await start();
    expect([...document.querySelectorAll(".recentList span")].map((label) => label.textContent)).toEqual(["x.md", "x.md"]);
    // Still on disk, but unreadable: the system's words say why.
    bridge.disk.set("/b/x.md", { modifiedAt: "2026-01-01T00:00:00Z", size: 2 });
    fireEvent.click(screen.getByTitle("/b/x.md"));
    await settle();
    expect(bridge.next("OpenMarkdownPath").args).toEqual(["/b/x.md"]);
    bridge.next("OpenMarkdownPath").reject({ message: "open /b/x.md: permission denied" });
    await settle();
    expect(noticeText()).toBe("open /b/x.md: permission denied");
    expect(document.querySelector(".forgetRecent")).toBeNull();
    expect(recentTitles()).toEqual(["/a/x.md", "/b/x.md"]);
    fireEvent.click(screen.getByTitle("/b/x.md"));
    bridge.next("OpenMarkdownPath").resolve(fileRecord("/b/x.md", "bx"));
    await settle();
    expect(recentTitles()).toEqual(["/b/x.md", "/a/x.md"]);
  });

  it.each([
    ["/b/x.md", "x.md is no longer at /b: it was moved or deleted"],
    ["/x.md", "x.md is no longer at /: it was moved or deleted"],
    ["C:\\docs\\Plan.md", "Plan.md is no longer at C:\\docs: it was moved or deleted"],
  ])("says in words that %s was moved or deleted, and its entry offers to leave the list", async (gone, notice) => {
    window.localStorage.setItem("quillion-recent", JSON.stringify(["/a/x.md", gone]));
    await start();
    fireEvent.click(screen.getByTitle(gone));
    await settle();
    bridge.next("OpenMarkdownPath").reject({ message: `open ${gone}: no such file or directory` });
    await settle();
    expect(noticeText()).toBe(notice);
    expect(recentTitles()).toEqual(["/a/x.md", gone]);
    const forget = document.querySelector<HTMLButtonElement>(".recentEntry.missing .forgetRecent")!;
    expect(forget.getAttribute("aria-label")).toMatch(/^Remove .+ from Recent$/);
    fireEvent.click(forget);
    expect(recentTitles()).toEqual(["/a/x.md"]);
    expect(JSON.parse(window.localStorage.getItem("quillion-recent")!)).toEqual(["/a/x.md"]);
    expect(editorFocused()).toBe(true);
  });

  it("New shows nothing when its call fails", async () => {
    await start();
    type("mine");
    await click("New");
    bridge.next("NewDocument").reject("unexpected");
    await settle();
    expect(editorText()).toBe("mine");
    expect(noticeText()).toBeUndefined();
  });
});

describe("saving", () => {
  it("writes a clean document with a file again and keeps the history", async () => {
    await start(fileRecord("/n/a.md", "a"));
    type("ab");
    type("a");
    await click("Save");
    expect(bridge.next("SaveMarkdown").args).toEqual(["/n/a.md", "a"]);
    bridge.next("SaveMarkdown").resolve(fileRecord("/n/a.md", "a"));
    await settle();
    expect(noticeText()).toBe("Saved a.md");
    expect(button("Undo").disabled).toBe(false);
    fireEvent.click(button("Undo"));
    expect(editorText()).toBe("ab");
  });

  it("saves a document without a file through the dialog, then forgets its draft", async () => {
    window.localStorage.setItem("quillion-draft", JSON.stringify({ name: "Ideas.md", content: "idea" }));
    await start();
    await click("Save");
    expect(bridge.next("SaveMarkdownAs").args).toEqual(["Ideas.md", "idea"]);
    bridge.next("SaveMarkdownAs").resolve(fileRecord("/home/ann/Ideas.md", "idea"));
    await settle();
    expect(storedDraft()).toBeUndefined();
    expect(pathLine()).toBe("/home/ann/Ideas.md");
    expect(recentTitles()).toEqual(["/home/ann/Ideas.md"]);
    expect(noticeText()).toBe("Saved Ideas.md");
  });

  it("changes nothing, the draft included, when the save dialog is cancelled", async () => {
    window.localStorage.setItem("quillion-draft", JSON.stringify({ name: "Ideas.md", content: "idea" }));
    await start();
    await click("Save as");
    bridge.next("SaveMarkdownAs").resolve(null);
    await settle();
    expect(storedDraft()?.content).toBe("idea");
    expect(noticeText()).toBe("Restored autosaved draft");
  });

  it("shows a failed save and stays dirty", async () => {
    await start(fileRecord("/n/a.md", "a"));
    type("b");
    await click("Save");
    bridge.next("SaveMarkdown").reject("open /n/a.md: disk full");
    await settle();
    expect(noticeText()).toBe("open /n/a.md: disk full");
    expect(document.querySelector(".statusbar span")!.textContent).toBe("Unsaved changes");
  });

  it("suggests the renamed name in the file's folder for Save as", async () => {
    await start(fileRecord("C:\\notes\\old.md", "x"));
    fireEvent.click(button("Rename document"));
    const input = document.querySelector(".titleInput") as HTMLInputElement;
    expect(input.value).toBe("old");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "new" } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(noticeText()).toBe("Name updated for the next Save as");
    expect(title()).toBe("new.md");
    await click("Save as");
    expect(bridge.next("SaveMarkdownAs").args).toEqual(["C:\\notes\\new.md", "x"]);
  });
});

describe("renaming", () => {
  it("applies the typed name when the input loses the focus", async () => {
    await start();
    fireEvent.click(button("Rename document"));
    fireEvent.change(document.querySelector(".titleInput")!, { target: { value: "Plan: v2" } });
    fireEvent.blur(document.querySelector(".titleInput")!);
    expect(title()).toBe("Plan- v2.md");
    expect(noticeText()).toBe("Renamed to Plan- v2.md");
  });

  it("leaves the name and the notice as they were on Escape", async () => {
    await start();
    fireEvent.click(button("Rename document"));
    const input = document.querySelector(".titleInput")!;
    fireEvent.change(input, { target: { value: "other" } });
    fireEvent.keyDown(input, { key: "Escape" });
    expect(document.querySelector(".titleInput")).toBeNull();
    expect(title()).toBe("Untitled.md");
    expect(noticeText()).toBeUndefined();
  });
});
