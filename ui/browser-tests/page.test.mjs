import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openEditorForEachTest } from "./support/editor.mjs";

describe("the page document", () => {
  const browser = openEditorForEachTest();

  it("names itself and links its icons from /brand/", async () => {
    const { page } = browser.opened;
    // The window's title names the document: a page without a desktop back end has no file.
    assert.equal(await page.title(), "Untitled — Quillion");
    // The language is the system's, as the browser reports it.
    assert.equal(await page.getAttribute("html", "lang"), await page.evaluate(() => navigator.language));
    const links = await page.$$eval("head link", (found) =>
      found.map((link) => [link.rel, link.getAttribute("href"), link.getAttribute("type")]),
    );
    assert.deepEqual(links.filter(([rel]) => rel !== "stylesheet"), [
      ["icon", "/brand/favicon.ico", "image/x-icon"],
      ["icon", "/brand/orvale-logo.svg", "image/svg+xml"],
      ["apple-touch-icon", "/brand/orvale-logo.svg", null],
    ]);
  });

  it("loads exactly one script and one style sheet from /assets/", async () => {
    const { page } = browser.opened;
    const assets = await page.evaluate(() =>
      performance.getEntriesByType("resource").map((entry) => new URL(entry.name).pathname).filter((path) => path.startsWith("/assets/")),
    );
    // Besides the preview's worker, which the page starts itself.
    const scripts = assets.filter((path) => path.endsWith(".js") && !path.startsWith("/assets/previewWorker-"));
    assert.equal(scripts.length, 1, assets.join(", "));
    assert.equal(assets.filter((path) => path.endsWith(".css")).length, 1, assets.join(", "));
  });

  it("serves every brand image it refers to", async () => {
    const { page } = browser.opened;
    const logo = page.locator(".brand img");
    assert.equal(await logo.getAttribute("src"), "/brand/orvale-logo.svg");
    assert.equal(await logo.getAttribute("alt"), "");
    assert.ok(await logo.evaluate((image) => image.complete && image.naturalWidth > 0), "the rail logo did not load");
    for (const path of ["/brand/favicon.ico", "/brand/vandry-logo-16.png", "/brand/vandry-logo-512.png"]) {
      const response = await page.request.get(new URL(path, browser.session.url).href);
      assert.equal(response.status(), 200, path);
    }
  });

  // The editor's library lays its lines out with inline styles of its own (through the
  // style object, which the policy allows); the page's elements carry none.
  it("styles its own elements only through the style sheet", async () => {
    const { page } = browser.opened;
    const inlineStyled = await page.$$eval("[style]", (found) =>
      found
        .filter((element) => !element.closest("article.markdown, .cm-editor"))
        .map((element) => element.outerHTML.slice(0, 80)),
    );
    assert.deepEqual(inlineStyled, []);
  });

  it("reports what the security policy blocks, so the other tests would see it", async () => {
    const { page, problems } = browser.opened;
    await page.evaluate(() => {
      const script = document.createElement("script");
      script.textContent = "window.inlineRan = true";
      document.body.append(script);
    });
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => window.inlineRan), undefined);
    assert.match(problems.join("\n"), /Content Security Policy/);
    problems.length = 0;
  });
});
