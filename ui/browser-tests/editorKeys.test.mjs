import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { editorText, openEditorForEachTest, selectInEditor, toolbarButton } from "./support/editor.mjs";

// The text as one change from the page, with the caret at `at`.
async function startWith(editor, text, at) {
  await editor.evaluate((content, value) => {
    const { view } = content.cmTile.root;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: value } });
  }, text);
  await editor.focus();
  await selectInEditor(editor, at);
}

const longLine = "word ".repeat(4500);

// Real keys on the editor, each from a text and a caret to the text that must result.
const keys = [
  { name: "End in a right-to-left line goes to its logical end", text: "hello שלום", at: 0, press: "End", type: "!", result: "hello שלום!" },
  { name: "Home in a right-to-left line goes to its logical start", text: "שלום hello", at: 10, press: "Home", type: "!", result: "!שלום hello" },
  { name: "Home on a wrapped line of 22,500 characters stays in that line", text: `intro\n${longLine}`, at: 6 + longLine.length, press: "Home", type: "!", result: `intro\n!${longLine}` },
  { name: "Backspace in leading spaces deletes one space", text: "    x", at: 4, press: "Backspace", type: "", result: "   x" },
  { name: "Enter after a bullet starts the next one", text: "- Marlin", at: 8, press: "Enter", type: "Tuna", result: "- Marlin\n- Tuna" },
  { name: "Enter in a numbered list numbers the new item and the ones below", text: "1. Cast off\n2. Sail", at: 11, press: "Enter", type: "Row", result: "1. Cast off\n2. Row\n3. Sail" },
  { name: "Enter on an empty item ends the list without a mark", text: "- a\n- ", at: 6, press: "Enter", type: "x", result: "- a\nx" },
  { name: "Enter in a fenced block puts a bare line break", text: "```\n- code\n```", at: 10, press: "Enter", type: "x", result: "```\n- code\nx\n```" },
  { name: "Tab indents a list item under the one above", text: "- a\n- b", at: 7, press: "Tab", type: "", result: "- a\n  - b" },
  { name: "Tab in a table lines its pipes up and goes to the next cell", text: "| a | b |\n|-|-|\n| c | d |", at: 3, press: "Tab", type: "x", result: "| a   | xb   |\n| --- | --- |\n| c   | d   |" },
  { name: "Tab nests a numbered item under the text of the one above", text: "1. a\n2. b", at: 9, press: "Tab", type: "", result: "1. a\n   2. b" },
  { name: "Shift+Tab takes a nested numbered item back out", text: "1. a\n   2. b", at: 12, press: "Shift+Tab", type: "", result: "1. a\n2. b" },
  { name: "Shift+Tab outdents a nested list item", text: "- a\n  - b", at: 9, press: "Shift+Tab", type: "", result: "- a\n- b" },
];

describe("editor keys in the browser", () => {
  const browser = openEditorForEachTest();

  for (const { name, text, at, press, type, result } of keys) {
    it(name, async () => {
      const { page, editor } = browser.opened;
      await startWith(editor, text, at);
      await page.keyboard.press(press);
      if (type) await page.keyboard.type(type);
      const actual = await editorText(page);
      let differs = 0;
      while (differs < result.length && actual[differs] === result[differs]) differs += 1;
      assert.ok(actual === result, `differs from offset ${differs}: ${JSON.stringify(actual.slice(Math.max(0, differs - 8), differs + 8))}`);
    });
  }

  it("Home and End on a wrapped paragraph stop at the ends of the caret's row, as in a text area", async () => {
    const { page, editor } = browser.opened;
    const paragraph = "word ".repeat(100);
    await startWith(editor, paragraph, 250);
    await page.keyboard.press("Home");
    const rowStart = await editor.evaluate((content) => content.cmTile.root.view.state.selection.main.head);
    await page.keyboard.press("End");
    const rowEnd = await editor.evaluate((content) => content.cmTile.root.view.state.selection.main.head);
    assert.ok(rowStart > 0 && rowStart <= 250 && rowEnd >= 250 && rowEnd < paragraph.length, `row ${rowStart}–${rowEnd}`);
  });

  // The browser would keep the styled heading's look in a style attribute the page's policy
  // refuses, which the check after each test reports.
  it("types over a selected styled heading without the browser restyling it", async () => {
    const { page, editor } = browser.opened;
    await startWith(editor, "# Title\nmore", 0);
    await page.keyboard.press("Control+a");
    await page.keyboard.type("x");
    assert.equal(await editorText(page), "x");
    await page.keyboard.press("Shift+Home");
    await page.keyboard.type("# New");
    assert.equal(await editorText(page), "# New");
  });

  it("undoes a sentence typed without a pause a word at a time", async () => {
    const { page, editor } = browser.opened;
    await startWith(editor, "Log: ", 5);
    await page.keyboard.type("Cast off now");
    const steps = [];
    for (let i = 0; i < 3; i += 1) {
      await page.keyboard.press("Control+z");
      steps.push(await editorText(page));
    }
    assert.deepEqual(steps, ["Log: Cast off ", "Log: Cast ", "Log: "]);
  });

  it("wraps a selected word in the mark typed over it", async () => {
    const { page, editor } = browser.opened;
    await startWith(editor, "a rope b", 2);
    await page.keyboard.press("Shift+ArrowRight");
    for (let i = 0; i < 3; i += 1) await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.type("**");
    assert.equal(await editorText(page), "a **rope** b");
    await page.keyboard.type("[");
    assert.equal(await editorText(page), "a **[rope]** b");
  });

  for (const [pasted, result] of [
    ["https://example.org/rope", "a [rope](https://example.org/rope) b"],
    ["just words", "a just words b"],
  ]) {
    it(`pastes ${JSON.stringify(pasted)} onto a selected word`, async () => {
      const { page, editor } = browser.opened;
      await startWith(editor, "a rope b", 2);
      for (let i = 0; i < 4; i += 1) await page.keyboard.press("Shift+ArrowRight");
      await editor.evaluate((content, text) => {
        const clipboardData = new DataTransfer();
        clipboardData.setData("text/plain", text);
        content.dispatchEvent(new ClipboardEvent("paste", { clipboardData, bubbles: true, cancelable: true }));
      }, pasted);
      assert.equal(await editorText(page), result);
    });
  }

  for (const redo of ["Control+y", "toolbar"]) {
    it(`puts the caret after the text brought back by Redo (${redo}), as after an edit`, async () => {
      const { page, editor } = browser.opened;
      await startWith(editor, "one ", 4);
      await page.keyboard.type("two");
      await page.keyboard.press("Control+z");
      assert.equal(await editorText(page), "one ");
      if (redo === "toolbar") await toolbarButton(page, "Redo").click();
      else await page.keyboard.press(redo);
      assert.equal(await editorText(page), "one two");
      // As a user would: typing once the editor has the focus back (a toolbar command gives
      // it back on the next frame; focusing the editor before then would place the caret
      // where the browser puts it, not where the editor has it).
      await page.waitForFunction(() => document.activeElement?.matches(".editorPane .cm-content"));
      await page.keyboard.type("!");
      assert.equal(await editorText(page), "one two!");
      await toolbarButton(page, "Bold").click();
      assert.equal(await editorText(page), "one two!**bold text**");
    });
  }

  // An input method's commit arrives as one text, which may hold a line break.
  const commits = [
    { name: "a line break and a letter on an empty last line", text: "a\n", commits: ["\nx"], result: "a\n\nx" },
    { name: "a word, then a line break", text: "", commits: ["ab", "\n"], result: "ab\n" },
    { name: "a line break in the middle of a line", text: "ab", at: 1, commits: ["\n"], result: "a\nb" },
  ];
  for (const { name, text, at = text.length, commits: parts, result } of commits) {
    it(`keeps an input method's commit exactly: ${name}`, async () => {
      const { page, editor } = browser.opened;
      await startWith(editor, text, at);
      for (const part of parts) await page.keyboard.insertText(part);
      assert.equal(await editorText(page), result);
    });
  }
});
