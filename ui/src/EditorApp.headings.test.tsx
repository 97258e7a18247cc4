import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { advance, button, editorFocused, editorView, endPage, mountEditor, select, selection, settle, startPage } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

const text = ["# Guide", "", "Intro text", "", "## Install", "", "Steps", "", "### On Linux", "", "## Use", "", "End"].join("\n");

async function openDocument(content = text) {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(fileRecord("/n/guide.md", content));
  await settle();
  // The preview follows the text a frame later.
  await advance(100);
}

const pressHeadings = () => act(() => void fireEvent.keyDown(window, { key: "O", ctrlKey: true, shiftKey: true }));
const filterBox = () => screen.getByRole("combobox", { name: "Filter headings" }) as HTMLInputElement;
const list = () => within(screen.getByRole("dialog", { name: "Go to heading" }));
const rows = () => list().queryAllByRole("option").map((row) => ({ text: row.textContent, indent: row.className.match(/indent(\d)/)?.[1] }));
const key = (name: string) => act(() => void fireEvent.keyDown(filterBox(), { key: name }));
const caretLine = () => editorView().state.doc.lineAt(selection().start).number - 1;

describe("heading list", () => {
  it("lists the headings indented by level and filters them as the user types", async () => {
    await openDocument();
    pressHeadings();
    expect(document.activeElement).toBe(filterBox());
    expect(rows()).toEqual([
      { text: "Guide", indent: "0" },
      { text: "Install", indent: "1" },
      { text: "On Linux", indent: "2" },
      { text: "Use", indent: "1" },
    ]);
    act(() => void fireEvent.change(filterBox(), { target: { value: "in" } }));
    expect(rows().map((row) => row.text)).toEqual(["Install", "On Linux"]);
    act(() => void fireEvent.change(filterBox(), { target: { value: "nothing" } }));
    expect(rows()).toEqual([]);
    expect(list().getByText("No heading matches.")).toBeTruthy();
  });

  it("jumps with the arrow keys and Enter: the caret goes to the heading, the focus to the editor", async () => {
    await openDocument();
    select(3);
    pressHeadings();
    key("ArrowDown");
    key("ArrowDown");
    key("ArrowUp");
    expect(list().getByRole("option", { selected: true }).textContent).toBe("Install");
    key("Enter");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(caretLine()).toBe(4);
    expect(selection().end).toBe(selection().start);
    expect(editorFocused()).toBe(true);
  });

  it("jumps to a clicked heading of the filtered list", async () => {
    await openDocument();
    pressHeadings();
    act(() => void fireEvent.change(filterBox(), { target: { value: "use" } }));
    act(() => void fireEvent.click(list().getByRole("option", { name: "Use" })));
    expect(caretLine()).toBe(10);
    expect(editorFocused()).toBe(true);
  });

  it("closes on Escape with the caret and the focus where they were", async () => {
    await openDocument();
    select(12);
    act(() => editorView().focus());
    pressHeadings();
    key("ArrowDown");
    key("Escape");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(selection().start).toBe(12);
    expect(editorFocused()).toBe(true);
  });

  it("follows the text typed before it opened, and says when there are no headings", async () => {
    await openDocument("plain text");
    pressHeadings();
    expect(list().getByText("This document has no headings.")).toBeTruthy();
    key("Escape");
    act(() => editorView().dispatch({ changes: { from: 0, insert: "# Fresh\n\n" } }));
    await advance(100);
    pressHeadings();
    expect(rows().map((row) => row.text)).toEqual(["Fresh"]);
  });

  it("lists the headings typed while the preview was hidden", async () => {
    await openDocument();
    fireEvent.click(button("Editor"));
    act(() => editorView().dispatch({ changes: { from: text.length, insert: "\n\n## Typed unseen" } }));
    await advance(100);
    pressHeadings();
    await advance(100);
    expect(rows().map((row) => row.text)).toEqual(["Guide", "Install", "On Linux", "Use", "Typed unseen"]);
    key("Enter");
    expect(caretLine()).toBe(0);
  });

  it("moves the editor's caret in preview mode too", async () => {
    await openDocument();
    fireEvent.click(button("Preview"));
    pressHeadings();
    act(() => void fireEvent.change(filterBox(), { target: { value: "linux" } }));
    key("Enter");
    fireEvent.click(button("Editor"));
    expect(caretLine()).toBe(8);
  });
});
