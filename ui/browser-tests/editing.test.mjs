import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { editorText, openEditorForEachTest, setEditorText, toolbarButton, waitForSelection } from "./support/editor.mjs";

const tableSnippet = "\n| Column | Column | Column |\n| --- | --- | --- |\n| Value | Value | Value |\n";

describe("editing in the browser", () => {
  const browser = openEditorForEachTest();

  it("starts with the clean welcome document", async () => {
    const { page, preview } = browser.opened;
    await preview.locator("h1", { hasText: "Welcome to Quillion" }).waitFor();
    assert.equal(await preview.locator("ul > li").count(), 3);
    assert.equal(await page.locator(".statusbar > span").first().textContent(), "Saved");
    assert.equal(await page.locator(".documentCard strong").textContent(), "Untitled.md");
    assert.equal(await page.locator(".docTitle > span").textContent(), "Not saved yet");
  });

  it("shows typed Markdown in the preview and counts it", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, "");
    await editor.pressSequentially("# Hello\n\nSome *soft* text");
    assert.equal(await editorText(page), "# Hello\n\nSome *soft* text");
    await preview.locator("h1", { hasText: "Hello" }).waitFor();
    await preview.locator("p em", { hasText: "soft" }).waitFor();
    const status = page.locator(".statusbar > span");
    assert.equal(await status.nth(0).textContent(), "Unsaved changes");
    // The count follows typing a moment behind it.
    await page.locator(".statusbar > span", { hasText: "4 words / 3 lines" }).waitFor();
    assert.equal(await page.locator(".documentCard > span").textContent(), "Unsaved changes");
  });

  it("counts words without their markup, Chinese by words, and the selection while one is made", async () => {
    const { page, editor } = browser.opened;
    const text = "## Two words\n\n- [ ] buy [rope](https://example.com/rope)\n\n我们今天去公园散步";
    await setEditorText(editor, text, text.length, text.length);
    const stats = page.locator(".statusbar > .stats");
    await page.locator(".statusbar > .stats", { hasText: "9 words / 5 lines" }).waitFor();
    assert.match(await stats.getAttribute("title"), /^\d+ characters, about 1 minute to read$/);
    await page.keyboard.press("Shift+Home");
    await page.locator(".statusbar > .selectionStats", { hasText: "5 words selected" }).waitFor();
    await page.keyboard.press("End");
    await page.locator(".statusbar > .selectionStats").waitFor({ state: "detached" });
  });

  const commands = [
    {
      name: "Bold wraps the selected word and keeps it selected",
      text: "a word here",
      selection: [2, 6],
      control: "Bold",
      result: "a **word** here",
      selected: "word",
      rendered: ["p strong", 1],
    },
    {
      name: "Bullet list prefixes every selected line",
      text: "one\ntwo",
      selection: [0, 7],
      control: "Bullet list",
      result: "- one\n- two",
      rendered: ["ul > li", 2],
    },
    {
      name: "Heading 1 removes its own prefix again",
      text: "# Title",
      selection: [3, 3],
      control: "Heading 1",
      result: "Title",
      rendered: ["p", 1],
      gone: "h1",
    },
    {
      name: "Table inserts the table and selects its first column name",
      text: "",
      selection: [0, 0],
      control: "Table",
      result: tableSnippet,
      selected: "Column",
      rendered: ["table th", 3],
    },
    {
      name: "the heading selector applies a level and shows Text again",
      text: "Title",
      selection: [2, 2],
      heading: "5",
      result: "##### Title",
      rendered: ["h5", 1],
    },
  ];

  for (const command of commands) {
    it(command.name, async () => {
      const { page, editor, preview } = browser.opened;
      await setEditorText(editor, command.text, ...command.selection);
      if (command.heading) {
        await page.selectOption("select.headingSelect", command.heading);
        assert.equal(await page.inputValue("select.headingSelect"), "");
      } else {
        await toolbarButton(page, command.control).click();
      }
      if (command.selected) await waitForSelection(page, command.selected);
      assert.equal(await editorText(page), command.result);
      const [selector, count] = command.rendered;
      await page.waitForFunction(
        ([within, want]) => document.querySelectorAll(`.previewPane article.markdown ${within}`).length === want,
        [selector, count],
      );
      if (command.gone) assert.equal(await preview.locator(command.gone).count(), 0);
    });
  }

  it("moves selected text where it is dragged, as one undo step", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "alpha beta\ngamma", 6, 10);
    const point = (offset) =>
      editor.evaluate((content, at) => {
        const { left, top, bottom } = content.cmTile.root.view.coordsAtPos(at);
        return { x: left, y: (top + bottom) / 2 };
      }, offset);
    const from = await point(8);
    const to = await point(16);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x + 30, to.y, { steps: 8 });
    await page.mouse.up();
    await page.waitForFunction(() =>
      document.querySelector(".editorPane .cm-content").cmTile.root.view.state.doc.toString() === "alpha \ngammabeta",
    );
    await toolbarButton(page, "Undo").click();
    assert.equal(await editorText(page), "alpha beta\ngamma");
  });

  it("enables Undo and Redo exactly while there is something to undo or redo", async () => {
    const { page, editor } = browser.opened;
    const undo = toolbarButton(page, "Undo");
    const redo = toolbarButton(page, "Redo");
    const welcome = await editorText(page);
    assert.ok(await undo.isDisabled());
    assert.ok(await redo.isDisabled());

    await setEditorText(editor, "");
    // Two keys apart by more than a pause, so each is a step of its own.
    await editor.pressSequentially("ab", { delay: 700 });
    assert.ok(await undo.isEnabled());
    assert.ok(await redo.isDisabled());

    await undo.click();
    assert.equal(await editorText(page), "a");
    assert.ok(await redo.isEnabled());
    await redo.click();
    assert.equal(await editorText(page), "ab");
    assert.ok(await redo.isDisabled());

    await undo.click();
    // As a user would: typing once the editor has taken the focus back (on the next frame).
    await waitForSelection(page, "");
    await editor.pressSequentially("c");
    assert.equal(await editorText(page), "ac");
    assert.ok(await redo.isDisabled(), "a new change after Undo leaves nothing to redo");

    for (let step = 0; step < 3; step += 1) await undo.click();
    assert.equal(await editorText(page), welcome);
    assert.ok(await undo.isDisabled());
    assert.equal(await page.locator(".statusbar > span").first().textContent(), "Saved");
  });
});
