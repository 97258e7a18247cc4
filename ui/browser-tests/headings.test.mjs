import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { benchDocument } from "./support/benchDocument.mjs";
import { artifactsDir } from "./support/browser.mjs";
import { editorText, openEditorForEachTest, pasteIntoEditor, selectInEditor } from "./support/editor.mjs";

// The caret's line (from 0), whether the editor has the focus, and whether the caret's line
// and the preview's heading of that text are inside their panes.
function shownState(headingText) {
  const content = document.querySelector(".editorPane .cm-content");
  const view = content.cmTile.root.view;
  const caret = view.state.selection.main.head;
  const inside = (element, pane) => {
    if (!element) return false;
    const box = element.getBoundingClientRect();
    const bounds = pane.getBoundingClientRect();
    return box.top >= bounds.top - 1 && box.bottom <= bounds.bottom + 1;
  };
  const caretLine = view.domAtPos(caret).node;
  const lineElement = caretLine.nodeType === Node.ELEMENT_NODE ? caretLine : caretLine.parentElement;
  const pane = document.querySelector(".previewPane");
  const heading = [...pane.querySelectorAll("h1, h2, h3, h4, h5, h6")].find((element) => element.textContent === headingText);
  return {
    line: view.state.doc.lineAt(caret).number - 1,
    caret,
    editorFocused: document.activeElement === content,
    caretShown: inside(lineElement.closest(".cm-line"), document.querySelector(".editorPane .cm-scroller")),
    headingShown: inside(heading, pane),
  };
}

describe("heading list", () => {
  const browser = openEditorForEachTest();

  it("jumps to a heading of a 1 MB document with real keys, both panes showing it, and Escape leaves all as it was", async () => {
    const { page, editor } = browser.opened;
    mkdirSync(artifactsDir, { recursive: true });
    const text = benchDocument("1m");
    const lines = text.split("\n");
    // A heading far down whose text no other heading holds.
    const headingLines = lines.flatMap((line, index) => (/^#{1,6} /.test(line) ? [index] : []));
    const textOf = (index) => lines[index].replace(/^#+ /, "");
    const target = headingLines
      .slice(-200)
      .find((index) => headingLines.filter((other) => textOf(other).includes(textOf(index))).length === 1);
    assert.ok(target !== undefined);
    await selectInEditor(editor, 0, (await editorText(page)).length);
    await pasteIntoEditor(editor, text);
    await selectInEditor(editor, 10);
    await editor.focus();

    // Opened once the whole document is rendered, it lists every heading.
    await page.keyboard.press("Control+Shift+O");
    const filter = page.getByRole("combobox", { name: "Filter headings" });
    await filter.waitFor();
    await page.waitForFunction(
      (want) => document.querySelector(".headingRows").scrollHeight >= want * 28,
      headingLines.length,
      { timeout: 60_000 },
    );
    await page.keyboard.press("Escape");

    // How long the list takes to reach the screen: from the key's event to the frame after
    // the list is on the page.
    const measured = page.evaluate(
      () =>
        new Promise((resolve) => {
          window.addEventListener(
            "keydown",
            (event) => {
              const pressed = event.timeStamp;
              new MutationObserver((changes, observer) => {
                if (!document.querySelector(".headingList")) return;
                observer.disconnect();
                requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - pressed)));
              }).observe(document.querySelector(".workspace"), { childList: true });
            },
            { once: true, capture: true },
          );
        }),
    );
    await page.keyboard.press("Control+Shift+O");
    const openMs = await measured;
    console.log(`heading list of ${headingLines.length} headings (1 MB) on screen ${openMs.toFixed(1)} ms after the key`);
    const rows = page.locator(".headingList [role=option]");
    assert.ok((await rows.count()) < 60, "only the rows in view are on the page");
    await page.screenshot({ path: join(artifactsDir, "heading-list-light.png") });

    await page.keyboard.type(textOf(target), { delay: 5 });
    await page.locator(".headingList [role=option]", { hasText: textOf(target) }).first().waitFor();
    assert.equal(await rows.count(), 1);
    await page.keyboard.press("Enter");
    await page.locator(".headingList").waitFor({ state: "detached" });
    await page.waitForFunction((heading) => {
      const pane = document.querySelector(".previewPane");
      const found = [...pane.querySelectorAll("h1, h2, h3, h4, h5, h6")].find((element) => element.textContent === heading);
      return found && found.getBoundingClientRect().top >= pane.getBoundingClientRect().top - 1;
    }, textOf(target));
    const jumped = await page.evaluate(shownState, textOf(target));
    assert.deepEqual(
      { ...jumped, caret: undefined },
      { line: target, caret: undefined, editorFocused: true, caretShown: true, headingShown: true },
    );

    // Escape: the caret, the focus and both panes stay where they were.
    await page.keyboard.press("Control+Shift+O");
    await filter.waitFor();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Escape");
    await page.locator(".headingList").waitFor({ state: "detached" });
    assert.deepEqual(await page.evaluate(shownState, textOf(target)), jumped);

    // Typed after Escape, a key lands at the caret.
    await page.keyboard.type("Z");
    assert.equal((await editorText(page)).slice(jumped.caret, jumped.caret + 2), "Z#");

    await page.click('button.themeToggle[title="Toggle theme"]');
    await page.keyboard.press("Control+Shift+O");
    await page.keyboard.type("install");
    await page.keyboard.press("ArrowDown");
    await page.screenshot({ path: join(artifactsDir, "heading-list-dark.png") });
    await page.keyboard.press("Escape");
  });
});
