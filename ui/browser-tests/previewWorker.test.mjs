import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { editorText, openEditorForEachTest, pasteIntoEditor, selectInEditor, setEditorText } from "./support/editor.mjs";

// A long text renders whole in a worker loaded from /assets/ under the page's security
// policy, which hands the document back and ends; edits render on the page.
describe("preview worker", () => {
  const browser = openEditorForEachTest();
  const paragraphs = (count, word) => Array.from({ length: count }, (_, index) => `${word} ${index}`).join("\n\n");
  // Long enough for a whole render to go to a worker.
  const longText = `# From the worker\n\n${paragraphs(3000, "Paragraph")}\n\n::video[Clip]()\n`;
  const startedWorkers = (page) => {
    const started = [];
    page.on("worker", (worker) => started.push(new URL(worker.url()).pathname));
    return started;
  };
  // As a paste brings it: typing it in would take long.
  const pasteOver = async (page, editor, text) => {
    await selectInEditor(editor, 0, (await editorText(page)).length);
    await pasteIntoEditor(editor, text);
  };
  const noWorkerLeft = async (page) => {
    const deadline = Date.now() + 15_000;
    while (page.workers().length > 0 && Date.now() < deadline) await page.waitForTimeout(100);
    return page.workers().length === 0;
  };

  it("renders a long text in a worker from /assets/, which ends once it has handed the document back", async () => {
    const { page, editor, preview } = browser.opened;
    const started = startedWorkers(page);
    await pasteOver(page, editor, longText);
    await preview.locator("h1", { hasText: "From the worker" }).waitFor();
    await page.waitForFunction(() => {
      const pane = document.querySelector(".previewPane");
      pane.scrollTop = pane.scrollHeight;
      return document.querySelector(".previewPane figure.videoEmbed figcaption")?.textContent === "Clip";
    });
    assert.equal(started.length, 1);
    assert.match(started[0], /^\/assets\/previewWorker-[\w-]+\.js$/);
    assert.ok(await noWorkerLeft(page), "the worker is still running");
  });

  it("renders the edits of a long text on the page, with no worker", async () => {
    const { page, editor, preview } = browser.opened;
    await pasteOver(page, editor, longText);
    await preview.locator("h1", { hasText: "From the worker" }).waitFor();
    await selectInEditor(editor, "# ".length);
    assert.ok(await noWorkerLeft(page), "the worker is still running");
    const started = startedWorkers(page);
    await editor.pressSequentially("Typed ", { delay: 0 });
    await preview.locator("h1", { hasText: "Typed From the worker" }).waitFor();
    assert.deepEqual(started, []);
  });

  it("renders nothing while only the editor is shown, and catches up when the preview is back", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "Shown text");
    await page.locator(".previewPane article.markdown p", { hasText: "Shown text" }).waitFor();
    await page.click('.segmented button[title="Editor"]');
    const started = startedWorkers(page);
    await pasteOver(page, editor, longText.replace("From the worker", "Typed unseen"));
    await page.waitForTimeout(1000);
    assert.deepEqual(started, [], "a render started for a hidden preview");
    await page.click('.segmented button[title="Split"]');
    await page.locator(".previewPane article.markdown h1", { hasText: "Typed unseen" }).waitFor();
  });

  it("ends on the latest text after a burst of keys, and keeps unchanged blocks", async () => {
    const { editor, preview } = browser.opened;
    await setEditorText(editor, "First\n\nSecond");
    await preview.locator("p", { hasText: "Second" }).waitFor();
    await preview.locator("p").first().evaluate((first) => {
      first.dataset.kept = "yes";
    });
    await editor.press("End");
    await editor.pressSequentially(" more words", { delay: 0 });
    await preview.locator("p", { hasText: "Second more words" }).waitFor();
    assert.equal(await preview.innerHTML(), '<p dir="auto" data-kept="yes">First</p>\n<p dir="auto">Second more words</p>\n');
  });
});
