import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { artifactsDir } from "./support/browser.mjs";
import { openEditorForEachTest, setEditorText } from "./support/editor.mjs";

// Far enough down that the heading starts off the preview's screen, and off its page.
const filler = Array.from({ length: 300 }, (_, i) => `Paragraph ${i} of the middle.`).join("\n\n");
const text =
  "# Links\n\n[to the end](#the-very-end) [other](other.md) [app page](quillion://app/index.html) [here](index.html)\n\n" +
  `${filler}\n\n## The very end\n\nLast words.\n`;

const notice = (page) => page.locator(".statusbar .notice").textContent();

describe("links in the preview", () => {
  const browser = openEditorForEachTest();

  it("never load anything in the page's frame, clicked or activated with Enter", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, text, 0);
    await preview.locator('a[href="other.md"]').waitFor();
    await page.evaluate(() => {
      window.stillHere = true;
    });
    for (const href of ["quillion://app/index.html", "index.html", "other.md"]) {
      await preview.locator(`a[href="${href}"]`).click();
    }
    await preview.locator('a[href="index.html"]').focus();
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => window.stillHere), true, "the page was loaded anew");
    // The page has no file here: a relative link has nothing to be found beside.
    assert.match(await notice(page), /^Save the document first/);
  });

  it("scrolls the preview to the heading a #name link names, from the keyboard too", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, text, 0);
    const link = preview.locator('a[href="#the-very-end"]');
    await link.focus();
    await page.keyboard.press("Enter");
    const end = preview.locator("h2", { hasText: "The very end" });
    await end.waitFor();
    await page.waitForFunction(() => {
      const heading = [...document.querySelectorAll(".previewPane h2")].find((each) => each.textContent === "The very end");
      const pane = document.querySelector(".previewPane").getBoundingClientRect();
      const box = heading?.getBoundingClientRect();
      return box && box.top >= pane.top && box.bottom <= pane.bottom;
    });
    await page.screenshot({ path: `${artifactsDir}preview-link-to-a-heading.png` });
  });
});
