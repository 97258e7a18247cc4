import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openEditorForEachTest, setEditorText } from "./support/editor.mjs";

// The preview renders in a worker loaded from /assets/ under the page's security policy.
describe("preview worker", () => {
  const browser = openEditorForEachTest();

  it("renders the preview in a worker from /assets/", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, "# From the worker\n\n::video[Clip]()\n");
    await preview.locator("h1", { hasText: "From the worker" }).waitFor();
    await preview.locator("figure.videoEmbed figcaption", { hasText: "Clip" }).waitFor();
    const workers = page.workers().map((worker) => new URL(worker.url()).pathname);
    assert.equal(workers.length, 1);
    assert.match(workers[0], /^\/assets\/previewWorker-[\w-]+\.js$/);
  });

  it("ends the worker once the preview has been idle a while, and starts one again for the next text", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, "Before the pause");
    await preview.locator("p", { hasText: "Before the pause" }).waitFor();
    const deadline = Date.now() + 15_000;
    while (page.workers().length > 0 && Date.now() < deadline) await page.waitForTimeout(100);
    assert.equal(page.workers().length, 0, "the idle worker is still running");
    await setEditorText(editor, "After the pause");
    await preview.locator("p", { hasText: "After the pause" }).waitFor();
  });

  it("renders nothing while only the editor is shown, and catches up when the preview is back", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, "Shown text");
    await preview.locator("p", { hasText: "Shown text" }).waitFor();
    await page.click('.segmented button[title="Editor"]');
    const deadline = Date.now() + 15_000;
    while (page.workers().length > 0 && Date.now() < deadline) await page.waitForTimeout(100);
    await editor.pressSequentially(" typed unseen", { delay: 0 });
    await page.waitForTimeout(1000);
    assert.equal(page.workers().length, 0, "a render started for a hidden preview");
    await page.click('.segmented button[title="Split"]');
    await page.locator(".previewPane article.markdown p", { hasText: "Shown text typed unseen" }).waitFor();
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
    assert.equal(await preview.innerHTML(), '<p data-kept="yes">First</p>\n<p>Second more words</p>\n');
  });
});
