import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { editorText, openEditorForEachTest, setEditorText, toolbarButton } from "./support/editor.mjs";

const modes = [
  { tooltip: "Editor", mode: "edit", editor: 1, preview: 0 },
  { tooltip: "Preview", mode: "preview", editor: 0, preview: 1 },
  { tooltip: "Split", mode: "split", editor: 1, preview: 1 },
];

describe("view modes", () => {
  const browser = openEditorForEachTest();

  it("starts split, with both panes sharing the width", async () => {
    const { page } = browser.opened;
    assert.equal(await page.getAttribute(".panes", "class"), "panes split");
    const editorBox = await page.locator(".editorPane").boundingBox();
    const previewBox = await page.locator(".previewPane").boundingBox();
    assert.ok(Math.abs(editorBox.width - previewBox.width) <= 1, `${editorBox.width} vs ${previewBox.width}`);
    assert.ok(editorBox.x < previewBox.x);
  });

  for (const { tooltip, mode, editor, preview } of modes) {
    it(`"${tooltip}" shows only the panes of ${mode} mode`, async () => {
      const { page } = browser.opened;
      // Start from another mode so the switch really has to change something.
      await page.click(`.segmented button[title="${mode === "edit" ? "Preview" : "Editor"}"]`);
      await page.click(`.segmented button[title="${tooltip}"]`);
      assert.equal(await page.getAttribute(".panes", "class"), `panes ${mode}`);
      assert.equal(await page.locator(".editorPane .cm-content").count(), editor);
      assert.equal(await page.locator(".previewPane article.markdown").count(), preview);
      assert.deepEqual(await page.$$eval(".segmented button.active", (found) => found.map((button) => button.title)), [tooltip]);
      assert.ok(await page.locator(".toolbar").isVisible());
      const shown = page.locator(editor ? ".editorPane" : ".previewPane");
      const panesWidth = (await page.locator(".panes").boundingBox()).width;
      const paneWidth = (await shown.boundingBox()).width;
      if (mode === "split") assert.ok(paneWidth < panesWidth * 0.6);
      else assert.equal(Math.round(paneWidth), Math.round(panesWidth));
    });
  }

  it("keeps the text across preview mode, where editing commands do nothing", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "kept text", 0, 4);
    await page.click('.segmented button[title="Preview"]');
    await toolbarButton(page, "Bold").click();
    await browser.opened.preview.locator("p", { hasText: "kept text" }).waitFor();
    await page.click('.segmented button[title="Editor"]');
    assert.equal(await editorText(page), "kept text");
  });
});
