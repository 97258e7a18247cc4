import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { button, endPage, fireEvent, mountEditor, noticeText, screen, settle, startPage, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

async function start() {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(fileRecord("/home/ann/notes.md", "# Plan\n\nBody.\n"));
  await settle();
}

const MENU = [
  "Print…",
  "Export as HTML…",
  "Export as PDF…",
  "Export as Word…",
  "Export as OpenDocument…",
  "Export as EPUB…",
];
const menuItems = () => screen.queryAllByRole("menuitem").map((item) => item.textContent);

async function choose(label: string) {
  fireEvent.click(screen.getByRole("menuitem", { name: label }));
  await settle();
}

describe("the export menu", () => {
  it("opens under the rail's Export button and closes on Escape", async () => {
    await start();
    expect(menuItems()).toEqual([]);
    fireEvent.click(button("Export"));
    await settle();
    expect(menuItems()).toEqual(MENU);
    expect(document.activeElement?.textContent).toBe("Print…");
    fireEvent.keyDown(document.activeElement!, { key: "ArrowUp" });
    expect(document.activeElement?.textContent).toBe("Export as EPUB…");
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    await settle();
    expect(menuItems()).toEqual([]);
  });

  it("opens on Ctrl+Shift+E with its first item focused", async () => {
    await start();
    fireEvent.keyDown(window, { key: "E", ctrlKey: true, shiftKey: true });
    await settle();
    expect(menuItems()).toEqual(MENU);
    expect(document.activeElement?.getAttribute("role")).toBe("menuitem");
  });
});

describe("printing", () => {
  it.each([
    ["Ctrl+P", () => fireEvent.keyDown(window, { key: "p", ctrlKey: true })],
    ["the menu", async () => {
      fireEvent.click(button("Export"));
      await settle();
      await choose("Print…");
    }],
  ])("from %s hands the whole render to the print dialog", async (_, ask) => {
    await start();
    await ask();
    await settle();
    const print = bridge.next("PrintDocument");
    expect(print.args[0]).toBe("/home/ann/notes.md");
    expect(print.args[1]).toContain("<h1>Plan</h1>\n<p>Body.</p>");
    print.resolve(true);
    await settle();
    expect(noticeText()).toBe("Printed notes.md");
  });

  it("says nothing when the dialog is cancelled, and why when printing failed", async () => {
    await start();
    fireEvent.keyDown(window, { key: "p", ctrlKey: true });
    await settle();
    bridge.next("PrintDocument").resolve(false);
    await settle();
    expect(noticeText()).toBeUndefined();
    fireEvent.keyDown(window, { key: "p", ctrlKey: true });
    await settle();
    bridge.next("PrintDocument").reject("print: the printer is offline");
    await settle();
    expect(noticeText()).toBe("Printing failed: print: the printer is offline");
  });
});

describe("exporting", () => {
  it("suggests the document's name beside it, writes the whole render and says where it went", async () => {
    await start();
    type("# Unsaved\n\nBody.\n");
    fireEvent.click(button("Export"));
    await settle();
    await choose("Export as HTML…");
    expect(menuItems()).toEqual([]);
    expect(bridge.next("ChooseExportPath").args).toEqual(["/home/ann/notes.html", "html"]);
    bridge.next("ChooseExportPath").resolve("/home/ann/out/notes.html");
    await settle();
    const write = bridge.next("WriteExportFile");
    expect(write.args[0]).toBe("/home/ann/out/notes.html");
    // The text as it is now, saved or not.
    expect(write.args[1]).toContain("<title>Unsaved</title>");
    expect(write.args[1]).toContain("<h1>Unsaved</h1>\n<p>Body.</p>");
    write.resolve(null);
    await settle();
    expect(noticeText()).toBe("Exported notes.html");
  });

  it("hands a PDF export's HTML to the back end to print there", async () => {
    await start();
    fireEvent.click(button("Export"));
    await settle();
    await choose("Export as PDF…");
    expect(bridge.next("ChooseExportPath").args).toEqual(["/home/ann/notes.pdf", "pdf"]);
    bridge.next("ChooseExportPath").resolve("/home/ann/notes.pdf");
    await settle();
    const print = bridge.next("ExportPdf");
    expect(print.args[0]).toBe("/home/ann/notes.pdf");
    expect(print.args[1]).toContain("<h1>Plan</h1>");
    expect(bridge.pending("WriteExportFile")).toEqual([]);
    expect(noticeText()).toBe("Exporting notes.pdf… writing the PDF");
    print.resolve(null);
    await settle();
    expect(noticeText()).toBe("Exported notes.pdf");
  });

  it("writes nothing when the dialog is cancelled", async () => {
    await start();
    fireEvent.click(button("Export"));
    await settle();
    await choose("Export as HTML…");
    bridge.next("ChooseExportPath").resolve(null);
    await settle();
    expect(bridge.pending("WriteExportFile")).toEqual([]);
    expect(noticeText()).toBe("Opened notes.md");
  });

  it("says what went wrong when the file cannot be written", async () => {
    await start();
    fireEvent.click(button("Export"));
    await settle();
    await choose("Export as HTML…");
    bridge.next("ChooseExportPath").resolve("/read-only/notes.html");
    await settle();
    bridge.next("WriteExportFile").reject("open /read-only/.notes.html.tmp: Permission denied");
    await settle();
    expect(noticeText()).toBe("Export failed: open /read-only/.notes.html.tmp: Permission denied");
  });
});

describe("exporting through pandoc", () => {
  it.each([
    ["Export as Word…", "docx"],
    ["Export as OpenDocument…", "odt"],
    ["Export as EPUB…", "epub"],
  ])("%s hands the Markdown as typed and the document's path to the back end", async (label, format) => {
    await start();
    type("# Unsaved\n\n![map](img/map.png)\n");
    fireEvent.click(button("Export"));
    await settle();
    await choose(label);
    expect(bridge.next("ChooseExportPath").args).toEqual([`/home/ann/notes.${format}`, format]);
    bridge.next("ChooseExportPath").resolve(`/home/ann/out/notes.${format}`);
    await settle();
    const run = bridge.next("ExportWithPandoc");
    expect(run.args).toEqual([`/home/ann/out/notes.${format}`, format, "# Unsaved\n\n![map](img/map.png)\n", "/home/ann/notes.md"]);
    expect(bridge.pending("WriteExportFile")).toEqual([]);
    expect(noticeText()).toBe(`Exporting notes.${format}…`);
    run.resolve([]);
    await settle();
    expect(noticeText()).toBe(`Exported notes.${format}`);
  });

  it("names what pandoc could not include, and why nothing was written", async () => {
    await start();
    const exportWord = async () => {
      fireEvent.click(button("Export"));
      await settle();
      await choose("Export as Word…");
      bridge.next("ChooseExportPath").resolve("/home/ann/notes.docx");
      await settle();
      return bridge.next("ExportWithPandoc");
    };
    (await exportWord()).resolve(["Could not fetch resource img/gone.png: replacing image with description"]);
    await settle();
    expect(noticeText()).toBe(
      "Exported notes.docx, but: Could not fetch resource img/gone.png: replacing image with description",
    );
    (await exportWord()).reject("Word export needs pandoc: install the pandoc package");
    await settle();
    expect(noticeText()).toBe("Export failed: Word export needs pandoc: install the pandoc package");
  });
});
