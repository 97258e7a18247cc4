import assert from "node:assert/strict";
import { join } from "node:path";
import { describe, it } from "node:test";
import { benchDocument } from "./support/benchDocument.mjs";
import { artifactsDir } from "./support/browser.mjs";
import { editorText, openEditorForEachTest, pasteIntoEditor, selectInEditor, setEditorText } from "./support/editor.mjs";

const paragraphs = Array.from({ length: 30 }, (_, index) => `Paragraph ${index} of the preview.`);

describe("preview by blocks", () => {
  const browser = openEditorForEachTest();

  it("follows typing, changing only the text typed in, and replaces a block whose elements change", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, paragraphs.join("\n\n"), paragraphs.slice(0, 16).join("\n\n").length - 1);
    await preview.locator("p", { hasText: "Paragraph 29 of" }).waitFor();
    const replacedSince = () =>
      preview.evaluate((article) => {
        const now = [...article.children];
        const before = window.elementsBefore;
        window.elementsBefore = now;
        return {
          count: now.length,
          replaced: now.map((element, index) => (element === before?.[index] ? null : index)).filter((index) => index !== null),
        };
      });
    await replacedSince();
    await editor.pressSequentially(" with words typed in", { delay: 20 });
    await preview.locator("p", { hasText: "Paragraph 15 of the preview with words typed in." }).waitFor();
    assert.deepEqual(await replacedSince(), { count: 30, replaced: [] });
    await editor.pressSequentially(" and *some* more", { delay: 20 });
    await preview.locator("p em", { hasText: "some" }).waitFor();
    assert.deepEqual(await replacedSince(), { count: 30, replaced: [] });
    await selectInEditor(editor, paragraphs.slice(0, 15).join("\n\n").length + 2);
    await editor.pressSequentially("# ");
    await preview.locator("h1", { hasText: "Paragraph 15 of" }).waitFor();
    assert.deepEqual(await replacedSince(), { count: 30, replaced: [15] });
  });

  it("shows a key typed in a burst in the key's own frame", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, paragraphs.slice(0, 5).join("\n\n"), paragraphs.slice(0, 3).join("\n\n").length - 1);
    await preview.locator("p", { hasText: "Paragraph 4 of" }).waitFor();
    // For each key, whether the frame that follows its input shows the paragraph as typed.
    await page.evaluate(() => {
      window.shownInKeysFrame = [];
      document.querySelector(".cm-content").addEventListener("input", () => {
        requestAnimationFrame(() => {
          const typed = document.querySelector(".cm-content").textContent.match(/Paragraph 2 of[^P]*/)[0];
          const shown = [...document.querySelectorAll(".markdown p")].some((p) => p.textContent === typed);
          window.shownInKeysFrame.push(shown);
        });
      });
    });
    await editor.pressSequentially(" abcdef", { delay: 60 });
    await preview.locator("p", { hasText: "Paragraph 2 of the preview abcdef." }).waitFor();
    // The first key of a burst is drawn alone, its preview in the next frame.
    assert.deepEqual(await page.evaluate(() => window.shownInKeysFrame.slice(1)), [true, true, true, true, true, true]);
  });

  it("follows a fence typed above the text, and its removal", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, paragraphs.slice(0, 5).join("\n\n"), 0);
    await preview.locator("p", { hasText: "Paragraph 4 of" }).waitFor();
    await editor.pressSequentially("```\n", { delay: 20 });
    await preview.locator("pre code", { hasText: "Paragraph 4 of" }).waitFor();
    assert.equal(await preview.locator("p").count(), 0);
    for (let key = 0; key < 4; key += 1) await editor.press("Backspace");
    await preview.locator("p", { hasText: "Paragraph 4 of" }).waitFor();
    assert.equal(await preview.locator("p").count(), 5);
    await page.screenshot({ path: join(artifactsDir, "preview-blocks-after-fence.png") });
  });

  it("shows a 1 MB document's first screen before the rest is rendered, and holds only what is near the viewport", async () => {
    const { page, editor, preview } = browser.opened;
    const text = benchDocument("1m");
    const headings = text.match(/^## .*$/gm).map((heading) => heading.slice(3));
    // Counts the article's blocks each time the preview changes.
    await preview.evaluate((article) => {
      window.blockCounts = [];
      new MutationObserver(() => window.blockCounts.push(article.childElementCount)).observe(article, { childList: true });
    });
    // The whole document as one change, as a paste brings it, in place of the welcome text.
    await selectInEditor(editor, 0, (await editorText(page)).length);
    await pasteIntoEditor(editor, text);
    await preview.locator("h2", { hasText: headings[0] }).waitFor({ timeout: 60_000 });
    // Scrolled to its end, the pane shows the document's last heading.
    await page.waitForFunction(
      (last) => {
        const pane = document.querySelector(".previewPane");
        pane.scrollTop = pane.scrollHeight;
        return [...pane.querySelectorAll("h2")].some((heading) => heading.textContent === last);
      },
      headings.at(-1),
      { timeout: 60_000, polling: 200 },
    );
    const counts = await page.evaluate(() => window.blockCounts);
    assert.ok(counts[0] > 0 && counts[0] < 100, `first shown ${counts[0]} blocks`);
    const held = Math.max(...counts);
    assert.ok(held < 300, `the article held up to ${held} of the document's thousands of blocks`);
    assert.equal(await preview.locator("h2", { hasText: headings[0] }).count(), 0, "the first heading is still on the page");
    await page.screenshot({ path: join(artifactsDir, "preview-blocks-1m-end.png") });
  });

  it("keeps the block in view in place while blocks above it change height", async () => {
    const { page, editor, preview } = browser.opened;
    const long = Array.from({ length: 400 }, (_, index) => `Paragraph ${index} of a long preview.`);
    await selectInEditor(editor, 0, (await editorText(page)).length);
    await pasteIntoEditor(editor, long.join("\n\n"));
    await preview.locator("p", { hasText: "Paragraph 0 of" }).waitFor();
    await selectInEditor(editor, 0);
    // Halfway down the preview, then a first paragraph that grows by many lines.
    const inView = async () =>
      preview.evaluate((article) => {
        const paneTop = article.parentElement.getBoundingClientRect().top;
        const first = [...article.children].find((element) => element.getBoundingClientRect().bottom > paneTop);
        return { text: first.textContent, top: Math.round(first.getBoundingClientRect().top - paneTop) };
      });
    // The whole text rendered: the pane's height holds still.
    await page.waitForFunction(async () => {
      const pane = document.querySelector(".previewPane");
      const height = pane.scrollHeight;
      await new Promise((resolve) => setTimeout(resolve, 300));
      return pane.scrollHeight === height;
    });
    await preview.evaluate((article) => {
      article.parentElement.scrollTop = article.parentElement.scrollHeight / 2;
    });
    await page.waitForTimeout(300);
    const before = await inView();
    const height = await preview.evaluate((article) => article.parentElement.scrollHeight);
    await pasteIntoEditor(editor, "More words. ".repeat(60));
    // The first paragraph is off screen: its new length shows in the pane's height.
    await page.waitForFunction((was) => document.querySelector(".previewPane").scrollHeight > was, height);
    await page.waitForTimeout(300);
    assert.deepEqual(await inView(), before);
  });

});
