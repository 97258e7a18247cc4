import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act } from "@testing-library/react";
import type { FakeBridge } from "./testing/fakeBridge";
import { fileRecord } from "./testing/fakeBridge";
import { SearchQuery, replaceAll, setSearchQuery } from "@codemirror/search";
import { button, editorFocused, editorText, editorView, endPage, fireEvent, mountEditor, select, selection, settle, startPage, type } from "./testing/editorHarness";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = startPage()!;
});
afterEach(endPage);

async function editorWith(text: string, start: number, end = start) {
  mountEditor();
  bridge.next("GetStartupDocument").resolve(fileRecord("/n/a.md", text));
  await settle();
  select(start, end);
}

const nextFrame = () =>
  act(() => {
    vi.advanceTimersToNextFrame();
  });

const selected = () => selection().text;

describe("toolbar commands", () => {
  it("wraps the selection and selects it again on the next frame, with focus", async () => {
    await editorWith("say hello", 4, 9);
    fireEvent.click(button("Bold"));
    expect(editorText()).toBe("say **hello**");
    await nextFrame();
    expect(editorFocused()).toBe(true);
    expect(selected()).toBe("hello");
  });

  it.each([
    ["Heading 2", "## x"],
    ["Numbered list", "1. x"],
    ["Task item", "- [ ] x"],
    ["Quote", "> x"],
    ["Callout", "\n> **Note:** Write your note here.\nx"],
    ["Checklist block", "\n- [ ] Task one\n- [ ] Task two\nx"],
    ["Horizontal rule", "\n---\nx"],
    ["Reference link definition", '\n[ref-name]: https://example.com "Optional title"\nx'],
    ["Strikethrough", "~~deleted text~~x"],
    ["Inline code", "`code`x"],
    ["Code block", "```\ncode\n```x"],
    ["Link", "[link text](https://example.com)x"],
  ])("%s edits the text as one undo step", async (title, expected) => {
    await editorWith("x", 0);
    fireEvent.click(button(title));
    expect(editorText()).toBe(expected);
    fireEvent.click(button("Undo"));
    expect(editorText()).toBe("x");
  });

  it("selects the first Column of an inserted table", async () => {
    await editorWith("", 0);
    fireEvent.click(button("Table"));
    await nextFrame();
    expect(selection().start).toBe(3);
    expect(selected()).toBe("Column");
  });

  it("applies a heading level from the selector and shows Text again", async () => {
    await editorWith("title", 0);
    const select = document.querySelector(".headingSelect") as HTMLSelectElement;
    fireEvent.change(select, { target: { value: "5" } });
    expect(editorText()).toBe("##### title");
    expect(select.value).toBe("");
    fireEvent.change(select, { target: { value: "5" } });
    expect(editorText()).toBe("title");
  });

  it.each([
    ["Image", ["pic.png", "A cat"], "![A cat](pic.png)"],
    ["Image", ["pic.png", null], "![Image](pic.png)"],
    ["Image", ["pic.png", ""], "![Image](pic.png)"],
    ["Image", [null], ""],
    ["Image", [""], ""],
    ["Video", ["talk.mp4", "Talk"], "\n::video[Talk](talk.mp4)\n"],
    ["Video", ["talk.mp4", null], "\n::video[Video](talk.mp4)\n"],
    ["Video", [null], ""],
  ])("%s with the answers %j inserts %j", async (title, answers, inserted) => {
    await editorWith("", 0);
    const prompt = vi.spyOn(window, "prompt");
    for (const answer of answers) prompt.mockReturnValueOnce(answer);
    fireEvent.click(button(title));
    expect(editorText()).toBe(inserted);
    expect(prompt).toHaveBeenCalledTimes(answers.length);
    expect(prompt.mock.calls[0]).toEqual([`${title} URL or local path`]);
    if (answers.length > 1) expect(prompt.mock.calls[1]).toEqual([title === "Image" ? "Alt text" : "Video title", title]);
  });

  it("changes nothing in preview mode, though Image still asks", async () => {
    await editorWith("x", 0);
    fireEvent.click(button("Preview"));
    const prompt = vi.spyOn(window, "prompt").mockReturnValueOnce("a.png").mockReturnValueOnce("A");
    for (const title of ["Bold", "Heading 1", "Table", "Image"]) fireEvent.click(button(title));
    expect(prompt).toHaveBeenCalledTimes(2);
    fireEvent.click(button("Editor"));
    expect(editorText()).toBe("x");
  });

  it("undoes in preview mode without moving the focus", async () => {
    await editorWith("x", 0);
    type("xy");
    fireEvent.click(button("Preview"));
    fireEvent.click(button("Undo"));
    await nextFrame();
    expect(document.activeElement).toBe(document.body);
    fireEvent.click(button("Editor"));
    expect(editorText()).toBe("x");
  });
});

describe("keyboard shortcuts", () => {
  const press = (key: string, init: KeyboardEventInit = { ctrlKey: true }) =>
    fireEvent.keyDown(window, { key, ...init });

  it("undoes and redoes with Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, suppressing the default", async () => {
    await editorWith("a", 1);
    type("ab");
    type("abc");
    expect(press("z")).toBe(false);
    expect(editorText()).toBe("ab");
    press("Z", { ctrlKey: true, shiftKey: true });
    expect(editorText()).toBe("abc");
    press("z", { metaKey: true });
    press("z");
    press("y");
    expect(editorText()).toBe("ab");
  });

  it("wraps the editor's selection in bold with Ctrl+Shift+B and italic with Ctrl+I", async () => {
    await editorWith("word", 0, 4);
    press("B", { ctrlKey: true, shiftKey: true });
    expect(editorText()).toBe("**word**");
    await nextFrame();
    press("i");
    expect(editorText()).toBe("**_word_**");
  });

  it("saves with Ctrl+S, opens with Ctrl+O and starts anew with Ctrl+N", async () => {
    await editorWith("x", 0);
    press("s");
    press("o");
    press("n");
    await settle();
    // Which file is watched follows the document, whatever command loaded it.
    const commands = bridge.calls.map((call) => call.method).filter((method) => method !== "WatchMarkdownPath" && method !== "TakeStartupNotices");
    expect(commands).toEqual([
      "GetStartupDocument", "OpenMarkdownDialog", "NewDocument", "SaveMarkdown",
    ]);
  });

  it("leaves other keys and keys without Ctrl to the web view", async () => {
    await editorWith("x", 0);
    expect(press("c")).toBe(true);
    expect(press("b", {})).toBe(true);
    expect(editorText()).toBe("x");
  });

  it("suppresses Ctrl+B in preview mode without editing", async () => {
    await editorWith("x", 0);
    fireEvent.click(button("Preview"));
    expect(press("b")).toBe(false);
    fireEvent.click(button("Editor"));
    expect(editorText()).toBe("x");
  });

  it("formats the editor's last selection while renaming, and the rename is applied", async () => {
    await editorWith("word", 0, 4);
    fireEvent.click(button("Rename document"));
    const input = document.querySelector(".titleInput") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "renamed" } });
    press("b");
    expect(editorText()).toBe("**word**");
    await nextFrame();
    expect(editorFocused()).toBe(true);
    expect(document.querySelector(".titleButton")!.textContent).toBe("renamed.md");
  });
});

describe("history of the editor's changes", () => {
  const press = (key: string, init: KeyboardEventInit = { ctrlKey: true }) => fireEvent.keyDown(window, { key, ...init });

  it("steps back through a typed key, a command and a replace-all one at a time, and forward again", async () => {
    await editorWith("cat and cat", 11);
    const view = editorView();
    act(() => view.dispatch({ changes: { from: 11, insert: "s" }, selection: { anchor: 12 }, userEvent: "input.type" }));
    select(0, 3);
    fireEvent.click(button("Bold"));
    act(() => {
      view.dispatch({ effects: setSearchQuery.of(new SearchQuery({ search: "cat", replace: "dog" })) });
      replaceAll(view);
    });
    const versions = ["cat and cat", "cat and cats", "**cat** and cats", "**dog** and dogs"];
    expect(editorText()).toBe(versions[3]);
    for (let step = 2; step >= 0; step -= 1) {
      press("z");
      expect(editorText()).toBe(versions[step]);
    }
    expect(button("Undo").disabled).toBe(true);
    for (let step = 1; step <= 3; step += 1) {
      press("y");
      expect(editorText()).toBe(versions[step]);
    }
    expect(button("Redo").disabled).toBe(true);
  });
});
