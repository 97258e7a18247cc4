import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, it } from "node:test";
import { artifactsDir } from "./support/browser.mjs";
import { openEditorForEachTest, setEditorText } from "./support/editor.mjs";

const paragraphs = Array.from({ length: 30 }, (_, index) => `Paragraph ${index} of the preview.`);

function benchDocument(name) {
  const outDir = mkdtempSync(join(tmpdir(), "quillion-preview-doc-"));
  try {
    execFileSync("python3", [new URL("../../bench/gen_docs.py", import.meta.url).pathname, outDir, name]);
    return readFileSync(join(outDir, `${name}.md`), "utf8");
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

describe("preview by blocks", () => {
  const browser = openEditorForEachTest();

  it("follows typing, replacing only the block typed in and keeping every other element", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, paragraphs.join("\n\n"), paragraphs.slice(0, 16).join("\n\n").length - 1);
    await preview.locator("p", { hasText: "Paragraph 29 of" }).waitFor();
    await preview.evaluate((article) => {
      window.elementsBefore = [...article.children];
    });
    await editor.pressSequentially(" with words typed in", { delay: 20 });
    await preview.locator("p", { hasText: "Paragraph 15 of the preview with words typed in." }).waitFor();
    const found = await preview.evaluate((article) => {
      const now = [...article.children];
      return {
        count: now.length,
        replaced: now.map((element, index) => (element === window.elementsBefore[index] ? null : index)).filter((index) => index !== null),
      };
    });
    assert.deepEqual(found, { count: 30, replaced: [15] });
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

  it("shows a 1 MB document's first blocks before the rest is rendered", async () => {
    const { page, editor, preview } = browser.opened;
    // Without its videos, which would reach for addresses this machine cannot resolve.
    const text = benchDocument("1m").replace(/^::video\[.*$/gm, "");
    const lastHeading = text.slice(text.lastIndexOf("\n## ") + 4, text.indexOf("\n", text.lastIndexOf("\n## ") + 4));
    // Counts the article's blocks each time the preview changes.
    await preview.evaluate((article) => {
      window.blockCounts = [];
      new MutationObserver(() => window.blockCounts.push(article.childElementCount)).observe(article, { childList: true });
    });
    // The whole document as one change, as a paste brings it; typed in, it would take minutes.
    await editor.evaluate((area, value) => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(area, value);
      area.dispatchEvent(new Event("input", { bubbles: true }));
    }, text);
    await preview.locator("h2", { hasText: lastHeading }).waitFor({ timeout: 60_000 });
    const counts = await page.evaluate(() => window.blockCounts);
    const finalCount = counts.at(-1);
    assert.ok(finalCount > 1000, `the whole document has ${finalCount} blocks`);
    assert.ok(counts[0] > 0 && counts[0] < finalCount / 10, `first shown ${counts[0]} of ${finalCount} blocks`);
    await page.screenshot({ path: join(artifactsDir, "preview-blocks-1m-done.png") });
  });
});
