import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { isDeepStrictEqual } from "node:util";
import { describe, it } from "node:test";
import { openEditorForEachTest } from "./support/editor.mjs";
import { artifactsDir } from "./support/browser.mjs";

const sample = [
  "# A heading",
  "Some *soft* and **strong** text, ~~gone~~,",
  "`code` and a [link](https://example.com).",
  "Bare www.example.com too.",
  "::video[A walk](clips/walk.mp4)",
  "",
  "```js",
  "const x = 1;",
  "```",
  "",
  "| Name | Value |",
  "| --- | --- |",
  "| a | b |",
  "",
  "<b>not html</b>",
].join("\n");

// The computed look of the text wanted where the editor shows it as a piece of its own
// (a text node holding just it, blanks aside); undefined when no piece is just that.
async function styleOf(page, text) {
  return page.evaluate((wanted) => {
    const walker = document.createTreeWalker(document.querySelector(".editorPane .cm-content"), NodeFilter.SHOW_TEXT);
    let found;
    while (!found && walker.nextNode()) if (walker.currentNode.data.trim() === wanted) found = walker.currentNode.parentElement;
    if (!found) return undefined;
    const style = getComputedStyle(found);
    return { weight: style.fontWeight, fontStyle: style.fontStyle, color: style.color, background: style.backgroundColor, decoration: style.textDecorationLine, size: style.fontSize };
  }, text);
}

const lineOf = (page, text) =>
  page.evaluate((wanted) => {
    const line = [...document.querySelectorAll(".editorPane .cm-line")].find((element) => element.textContent === wanted);
    return line && { height: line.getBoundingClientRect().height, background: getComputedStyle(line).backgroundColor };
  }, text);

describe("the editor's Markdown styling", () => {
  const browser = openEditorForEachTest();

  for (const theme of ["light", "dark"]) {
    it(`sets the source apart as the preview reads it, in the ${theme} theme`, async () => {
      const { page, editor } = browser.opened;
      if (theme === "dark") await page.click("button.themeToggle");
      // One change from the page: filling the content element replaces styled text, which
      // makes the browser try to keep its look in a style attribute the policy refuses.
      await editor.evaluate((content, text) => content.cmTile.root.view.dispatch({ changes: { from: 0, to: content.cmTile.root.view.state.doc.length, insert: text } }), sample);
      const plain = await page.evaluate(() => getComputedStyle(document.querySelector(".editorPane .cm-content")).color);
      const faint = await page.evaluate(() => {
        const probe = document.createElement("span");
        probe.style.color = "var(--faint)";
        document.body.append(probe);
        const colour = getComputedStyle(probe).color;
        probe.remove();
        return colour;
      });

      const heading = await styleOf(page, "A heading");
      assert.equal(heading?.weight, "700");
      assert.equal(heading?.size, "14px");
      assert.equal((await styleOf(page, "#"))?.color, faint);
      assert.equal((await styleOf(page, "soft"))?.fontStyle, "italic");
      assert.equal((await styleOf(page, "strong"))?.weight, "700");
      assert.equal((await styleOf(page, "gone"))?.decoration, "line-through");
      assert.equal((await styleOf(page, "https://example.com"))?.color, faint);
      assert.notEqual((await styleOf(page, "`code`"))?.background, "rgba(0, 0, 0, 0)");
      assert.notEqual((await styleOf(page, "www.example.com"))?.color, plain);
      // The directive: its name stands out, its address is dimmed, its title reads as a caption.
      assert.notEqual((await styleOf(page, "::video"))?.color, plain);
      assert.equal((await styleOf(page, "clips/walk.mp4"))?.color, faint);
      assert.equal((await styleOf(page, "A walk"))?.color, faint);
      assert.equal((await styleOf(page, "Name"))?.weight, "700");
      assert.equal((await styleOf(page, "<b>not html</b>"))?.color, plain, "HTML is text, as the preview shows it");

      const fence = await lineOf(page, "const x = 1;");
      const prose = await lineOf(page, "Bare www.example.com too.");
      assert.notEqual(fence.background, prose.background);
      const heights = await page.evaluate(() => [...document.querySelectorAll(".editorPane .cm-line")].map((line) => line.getBoundingClientRect().height));
      assert.deepEqual([...new Set(heights)], [heights[0]], "every line keeps one height");

      mkdirSync(artifactsDir, { recursive: true });
      const clip = await page.locator(".editorPane").boundingBox();
      await page.screenshot({ path: join(artifactsDir, `editor-markdown-${theme}.png`), clip });
    });
  }

  it("keeps the styling right while keys go in far into a long document", async () => {
    const { page, editor } = browser.opened;
    const section = (n) => `## Section ${n}\n\nWords with *soft ${n}* in them.\n\n\`\`\`\ncode ${n}\n\`\`\`\n`;
    const text = Array.from({ length: 6000 }, (_, n) => section(n)).join("\n");
    const caret = text.indexOf(" in them.", text.indexOf("*soft 3000*")) + " in them.".length;
    await editor.evaluate(
      (content, [value, at]) => {
        const { view } = content.cmTile.root;
        view.dispatch({ changes: { from: 0, insert: value } });
        view.focus();
        view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
      },
      [text, caret],
    );
    await page.waitForFunction(() => [...document.querySelectorAll(".editorPane .cm-line")].some((line) => line.textContent === "## Section 3001"));
    const look = async () => ({
      heading: (await styleOf(page, "Section 3001"))?.weight,
      soft: (await styleOf(page, "soft 3001"))?.fontStyle,
      codeBand: (await lineOf(page, "code 3001"))?.background !== (await lineOf(page, "## Section 3001"))?.background,
    });
    const styled = { heading: "700", soft: "italic", codeBand: true };
    // The text came in as one change: the parse reaches the screen in the background.
    for (let waited = 0; waited < 10_000 && !isDeepStrictEqual(await look(), styled); waited += 100) await page.waitForTimeout(100);
    assert.deepEqual(await look(), styled);

    await page.keyboard.type(" More");
    assert.deepEqual(await look(), styled, "a key typed leaves the text after it styled");
    // An opened fence turns everything after it into code, and closing it brings the look back.
    await page.keyboard.type("\n\n```\n");
    await page.waitForFunction(() => getComputedStyle([...document.querySelectorAll(".editorPane .cm-line")].find((line) => line.textContent === "## Section 3001")).backgroundColor !== "rgba(0, 0, 0, 0)");
    assert.equal((await styleOf(page, "## Section 3001"))?.weight, "400", "the heading is now code");
    for (let i = 0; i < 6; i += 1) await page.keyboard.press("Backspace");
    await page.waitForFunction(() => getComputedStyle([...document.querySelectorAll(".editorPane .cm-line")].find((line) => line.textContent === "## Section 3001")).backgroundColor === "rgba(0, 0, 0, 0)");
    assert.deepEqual(await look(), styled);
  });
});
