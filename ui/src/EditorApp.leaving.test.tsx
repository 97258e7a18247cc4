import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DocumentRecord } from "./backend/documentRecord";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { advance, button, editorText, endPage, fireEvent, mountEditor, noticeText, screen, settle, startPage, storedDraft, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

const a = "/notes/a.md";
const b = fileRecord("/notes/b.md", "# B\n");
const beside = "/notes/a (edited here 2026-12-19 1430).md";
const recovered = "/data/recovered/Untitled (edited here 2026-12-19 1430).md";
const callsOf = (method: string) => bridge.calls.filter((call) => call.method === method);

async function start(record: DocumentRecord | null) {
  window.localStorage.setItem("quillion-recent", JSON.stringify([b.path]));
  mountEditor();
  bridge.next("GetStartupDocument").resolve(record);
  await settle();
}

// Each way another document takes the current one's place, up to the moment it would show.
const waysOut: { way: string; leave: () => Promise<void> }[] = [
  {
    way: "the Open dialog",
    leave: async () => {
      fireEvent.click(button("Open"));
      await settle();
      bridge.next("OpenMarkdownDialog").resolve(b);
      await settle();
    },
  },
  {
    way: "a recent file",
    leave: async () => {
      fireEvent.click(screen.getByTitle(b.path));
      await settle();
      bridge.next("OpenMarkdownPath").resolve(b);
      await settle();
    },
  },
  {
    way: "a second launch's hand-over",
    leave: async () => {
      bridge.emit("document:opened", b);
      await settle();
    },
  },
];

describe("another document takes the place of one with unsaved words", () => {
  it.each(waysOut)("through $way: the pending autosave is written first", async ({ leave }) => {
    await start(fileRecord(a, "v1"));
    type("my words");
    await advance(500);
    await leave();
    expect(editorText()).toBe("my words");
    expect(bridge.next("SaveMarkdown").args).toEqual([a, "my words", fileRecord(a, "v1").version]);
    bridge.next("SaveMarkdown").resolve(fileRecord(a, "my words"));
    await settle();
    expect(editorText()).toBe("# B\n");
    expect(noticeText()).toBe("Opened b.md");
    expect(callsOf("SaveMarkdownBeside")).toHaveLength(0);
    await advance(3000);
    expect(callsOf("SaveMarkdown")).toHaveLength(1);
  });

  const unwritable = [
    {
      what: "autosave paused by an outside change",
      record: fileRecord(a, "v1"),
      pause: async () => {
        bridge.disk.set(a, { modifiedAt: "2026-12-15T10:01:00Z", size: 9 });
        bridge.emit("document:changed", a);
        await settle();
      },
      why: "the file changed on disk",
    },
    { what: "a file that is not UTF-8", record: { ...fileRecord(a, "caf\uFFFD"), lossy: true }, why: "the file is not valid UTF-8" },
  ];
  it.each(waysOut.flatMap(({ way, leave }) => unwritable.map((file) => ({ way, leave, ...file }))))(
    "with $what, through $way: the words go beside the file, and the notice says where",
    async ({ record, pause, leave, why }) => {
      await start(record);
      type("my words");
      await pause?.();
      await leave();
      expect(bridge.next("SaveMarkdownBeside").args).toEqual([a, "my words"]);
      expect(editorText()).toBe("my words");
      bridge.next("SaveMarkdownBeside").resolve(fileRecord(beside, "my words"));
      await settle();
      expect(editorText()).toBe("# B\n");
      expect(noticeText()).toBe(`Opened b.md · Kept your edits in ${beside} (${why})`);
      expect(callsOf("SaveMarkdown")).toHaveLength(0);
    },
  );

  it("keeps the document when its words cannot be written anywhere, and says so", async () => {
    await start({ ...fileRecord(a, "v1"), lossy: true });
    type("my words");
    await waysOut[1].leave();
    bridge.next("SaveMarkdownBeside").reject("open /notes: Read-only file system");
    await settle();
    bridge.next("SaveMarkdownRecovered").reject("open /data/recovered: Read-only file system");
    await settle();
    expect(editorText()).toBe("my words");
    expect(noticeText()).toMatch(/^Your edits to a\.md could not be written to any file .* a\.md stays open\.$/);
  });

  it("settles words typed while the first keep was being written", async () => {
    await start({ ...fileRecord(a, "v1"), lossy: true });
    type("first");
    await waysOut[2].leave();
    type("first and more");
    bridge.next("SaveMarkdownBeside").resolve(fileRecord(beside, "first"));
    await settle();
    expect(bridge.next("SaveMarkdownBeside").args).toEqual([a, "first and more"]);
    expect(editorText()).toBe("first and more");
  });
});

describe("New on an untitled draft", () => {
  const ctrlN = async (content = "") => {
    fireEvent.keyDown(window, { key: "n", ctrlKey: true });
    await settle();
    bridge.next("NewDocument").resolve({ name: "Untitled.md", path: "", content });
    await settle();
  };

  it.each([
    { what: "a restored draft nobody typed into", typed: undefined },
    { what: "a draft typed into within the autosave delay", typed: "idea, and more" },
  ])("keeps $what in the recovered folder, and the notice stays to be read", async ({ typed }) => {
    window.localStorage.setItem("quillion-draft", JSON.stringify({ name: "Ideas.md", content: "idea" }));
    await start(null);
    if (typed) type(typed);
    await ctrlN();
    const text = typed ?? "idea";
    expect(bridge.next("SaveMarkdownRecovered").args).toEqual(["Ideas.md", text]);
    expect(storedDraft()?.content).toBe(text);
    bridge.next("SaveMarkdownRecovered").resolve(recovered);
    await settle();
    expect(editorText()).toBe("");
    const kept = `New document · Kept your edits in ${recovered} (the document has no file)`;
    expect(noticeText()).toBe(kept);
    await advance(1400);
    // The new document's draft replaces the old one, now kept in its file.
    expect(storedDraft()?.content).toBe("");
    expect(noticeText()).toBe(kept);
    type("x");
    await advance(1400);
    expect(noticeText()).toBe("Draft autosaved locally");
  });

  it.each([
    { what: "the welcome document", news: 1 },
    { what: "a new document nobody typed into", news: 2 },
  ])("keeps nothing of $what", async ({ news }) => {
    await start(null);
    for (let i = 0; i < news; i++) await ctrlN("# Untitled\n");
    expect(editorText()).toBe("# Untitled\n");
    expect(noticeText()).toBe("New document");
    expect(callsOf("SaveMarkdownRecovered")).toHaveLength(0);
  });
});

describe("an edited draft closed again and again", () => {
  it("keeps one recovered copy, written again at each close", async () => {
    await start(null);
    type("first session");
    const firstClose = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdownRecovered").resolve(recovered);
    expect((await firstClose).kept).toBe(recovered);
    endPage();

    // The next start: the same storage, a new page.
    const stored = window.localStorage.getItem("quillion-draft")!;
    bridge = startPage()!;
    window.localStorage.setItem("quillion-draft", stored);
    await start(null);
    expect(editorText()).toBe("first session");
    type("first session, second session");
    const secondClose = window.quillionBeforeClose!();
    await settle();
    expect(bridge.next("SaveMarkdown").args).toEqual([recovered, "first session, second session"]);
    bridge.next("SaveMarkdown").resolve(fileRecord(recovered, "first session, second session"));
    expect((await secondClose).kept).toBe(recovered);
    expect(callsOf("SaveMarkdownRecovered")).toHaveLength(0);
  });

  it("makes a new copy when the old one cannot be written", async () => {
    window.localStorage.setItem("quillion-draft", JSON.stringify({ name: "Untitled.md", content: "old", recoveredCopy: recovered }));
    await start(null);
    type("newer");
    const closing = window.quillionBeforeClose!();
    await settle();
    bridge.next("SaveMarkdown").reject(`open ${recovered}: No such file or directory`);
    await settle();
    expect(bridge.next("SaveMarkdownRecovered").args).toEqual(["Untitled.md", "newer"]);
    bridge.next("SaveMarkdownRecovered").resolve("/data/recovered/Untitled (edited here 2026-12-20 0900).md");
    expect((await closing).kept).toBe("/data/recovered/Untitled (edited here 2026-12-20 0900).md");
  });
});

describe("Save as with its dialog open", () => {
  it("lets autosave write and a close finish", async () => {
    await start(fileRecord(a, "v1"));
    fireEvent.click(button("Save as"));
    await settle();
    expect(bridge.pending("SaveMarkdownAs")).toHaveLength(1);
    type("typed meanwhile");
    await advance(1400);
    expect(bridge.next("SaveMarkdown").args.slice(0, 2)).toEqual([a, "typed meanwhile"]);
    bridge.next("SaveMarkdown").resolve(fileRecord(a, "typed meanwhile"));
    await settle();
    expect(await window.quillionBeforeClose!()).toEqual({});
  });
});
