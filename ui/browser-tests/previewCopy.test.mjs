import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openEditorForEachTest, setEditorText } from "./support/editor.mjs";

// As the shell gives it: every local picture and video of the preview loads from here.
const mediaBase = "http://127.0.0.1:47123/0123456789abcdef0123456789abcdef/";
// One red pixel.
const pixel = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
  "base64",
);

describe("copying from the preview", () => {
  const browser = openEditorForEachTest();

  it("puts the document's own addresses in the clipboard, never the media server's", async () => {
    const { page, editor, preview } = browser.opened;
    for (const served of [`${mediaBase}**`, "https://example.com/**"]) {
      await page.context().route(served, (route) => route.fulfill({ status: 200, contentType: "image/png", body: pixel }));
    }
    await page.addInitScript((base) => {
      window.bridge = { mediaBase: base };
    }, mediaBase);
    await page.reload();
    await page.locator(".app").waitFor();
    // No file: only absolute addresses name a local file.
    await setEditorText(
      editor,
      "# Trip\n\nThe map ![map](/home/ann/trip/map.png) and a [link](https://example.com).\n\n" +
        "::video[Run](/home/ann/trip/run one.webm)\n\n![web](https://example.com/a.png)\n",
    );
    await preview.locator("img[alt=map]").waitFor();
    assert.match(await preview.locator("img[alt=map]").getAttribute("src"), /^http:\/\/127\.0\.0\.1:47123\//);

    await page.evaluate(() => {
      window.copied = [];
      // After the preview's own handler: what the clipboard is given.
      window.addEventListener("copy", (event) =>
        window.copied.push({
          html: event.clipboardData.getData("text/html"),
          text: event.clipboardData.getData("text/plain"),
          ownCopy: event.defaultPrevented,
        }),
      );
    });
    // However the selection is made: Ctrl+A selects the whole page, from the rail on.
    const selections = [
      ["the article", () => page.evaluate(() => document.getSelection().selectAllChildren(document.querySelector(".previewPane article")))],
      ["Ctrl+A after a click in the preview", async () => {
        await preview.locator("h1").click();
        await page.keyboard.press("Control+a");
      }],
      ["from the rail into the article", () => page.evaluate(() => {
        const range = document.createRange();
        range.setStart(document.querySelector(".rail h1"), 0);
        range.setEnd(document.querySelector(".previewPane article"), document.querySelector(".previewPane article").childNodes.length);
        document.getSelection().removeAllRanges();
        document.getSelection().addRange(range);
      })],
    ];
    for (const [name, select] of selections) {
      await select();
      await page.keyboard.press("Control+c");
      const copied = await page.evaluate(() => window.copied.pop());
      assert.ok(copied, `${name}: the copy reached the page`);
      assert.ok(copied.ownCopy, name);
      assert.doesNotMatch(copied.html, /127\.0\.0\.1|0123456789abcdef/, name);
      assert.match(copied.html, /<img src="\/home\/ann\/trip\/map\.png" alt="map">/, name);
      assert.match(copied.html, /<video [^>]*src="\/home\/ann\/trip\/run one\.webm"/, name);
      assert.match(copied.html, /<img src="https:\/\/example\.com\/a\.png" alt="web">/, name);
      assert.match(copied.html, /<a href="https:\/\/example\.com">link<\/a>/, name);
      assert.match(copied.text, /The map  and a link\./, name);
      if (name === "the article") assert.match(copied.text, /^Trip\n/);
    }
  });
});
