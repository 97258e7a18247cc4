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
      document.getSelection().selectAllChildren(document.querySelector(".previewPane article"));
    });
    await page.keyboard.press("Control+c");
    const [copied] = await page.evaluate(() => window.copied);
    assert.ok(copied, "the copy reached the page");
    assert.ok(copied.ownCopy);
    assert.doesNotMatch(copied.html, /127\.0\.0\.1|0123456789abcdef/);
    assert.match(copied.html, /<img src="\/home\/ann\/trip\/map\.png" alt="map">/);
    assert.match(copied.html, /<video [^>]*src="\/home\/ann\/trip\/run one\.webm"/);
    assert.match(copied.html, /<img src="https:\/\/example\.com\/a\.png" alt="web">/);
    assert.match(copied.html, /<a href="https:\/\/example\.com">link<\/a>/);
    assert.match(copied.text, /^Trip\n/);
    assert.match(copied.text, /The map  and a link\./);
  });
});
