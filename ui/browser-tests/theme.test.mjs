import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { before, describe, it } from "node:test";
import { artifactsDir } from "./support/browser.mjs";
import { openEditorForEachTest, setEditorText, toolbarButton } from "./support/editor.mjs";

const showcase = readFileSync(new URL("./fixtures/showcase.md", import.meta.url), "utf8");

// Token values as the browser reports them, light then dark.
const palettes = {
  light: { bg: "rgb(245, 246, 248)", text: "rgb(23, 26, 31)", line: "rgb(216, 221, 229)", accent: "rgb(204, 91, 55)", accentStrong: "rgb(157, 63, 37)" },
  dark: { bg: "rgb(17, 20, 24)", text: "rgb(241, 244, 248)", line: "rgb(46, 53, 64)", accent: "rgb(240, 120, 77)", accentStrong: "rgb(255, 154, 114)" },
};

const rootLook = (page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.documentElement);
    return { bg: style.backgroundColor, text: style.color, scheme: style.colorScheme };
  });

describe("themes", () => {
  const browser = openEditorForEachTest();
  before(() => {
    mkdirSync(artifactsDir, { recursive: true });
  });

  it("starts light, stores it, and the toggle switches to dark and survives a reload", async () => {
    const { page } = browser.opened;
    const toggle = page.locator('button.themeToggle[title="Toggle theme"]');
    assert.equal(await page.getAttribute("html", "data-theme"), "light");
    assert.equal(await page.evaluate(() => localStorage.getItem("quillion-theme")), "light");
    assert.equal(await toggle.textContent(), "Dark");
    assert.equal(await toggle.locator("svg.lucide-moon").count(), 1);
    assert.deepEqual(await rootLook(page), { bg: palettes.light.bg, text: palettes.light.text, scheme: "light" });

    await toggle.click();
    assert.equal(await page.getAttribute("html", "data-theme"), "dark");
    assert.equal(await page.evaluate(() => localStorage.getItem("quillion-theme")), "dark");

    await page.reload();
    await page.locator(".app").waitFor();
    assert.equal(await page.getAttribute("html", "data-theme"), "dark");
    assert.equal(await toggle.textContent(), "Light");
    assert.equal(await toggle.locator("svg.lucide-sun").count(), 1);
    assert.deepEqual(await rootLook(page), { bg: palettes.dark.bg, text: palettes.dark.text, scheme: "dark" });

    await toggle.click();
    assert.equal(await page.getAttribute("html", "data-theme"), "light");
    assert.equal(await page.evaluate(() => localStorage.getItem("quillion-theme")), "light");
  });

  it("draws an unknown stored theme light while the toggle offers Light", async () => {
    const { page } = browser.opened;
    await page.evaluate(() => localStorage.setItem("quillion-theme", "sepia"));
    await page.reload();
    await page.locator(".app").waitFor();
    assert.equal(await page.getAttribute("html", "data-theme"), "sepia");
    assert.equal(await page.locator("button.themeToggle").textContent(), "Light");
    assert.deepEqual(await rootLook(page), { bg: palettes.light.bg, text: palettes.light.text, scheme: "light" });
  });

  for (const theme of ["light", "dark"]) {
    it(`recolours controls under the pointer in the ${theme} theme, except the rail's`, async () => {
      const { page } = browser.opened;
      if (theme === "dark") await page.click("button.themeToggle");
      const colours = palettes[theme];
      const look = async (locator) => {
        await locator.hover();
        return locator.evaluate((element) => {
          const style = getComputedStyle(element);
          return { color: style.color, border: style.borderTopColor, opacity: style.opacity };
        });
      };
      const hovered = { color: colours.accentStrong, border: colours.accent, opacity: "1" };
      assert.deepEqual(await look(toolbarButton(page, "Bold")), hovered);
      assert.deepEqual(await look(page.locator("button.themeToggle")), hovered);
      assert.deepEqual(await look(page.locator('.fileActions button[aria-label="New"]')), { color: colours.text, border: colours.line, opacity: "1" });
      const undo = toolbarButton(page, "Undo");
      await undo.hover({ force: true });
      assert.deepEqual(
        await undo.evaluate((element) => {
          const style = getComputedStyle(element);
          return { color: style.color, border: style.borderTopColor, opacity: style.opacity, cursor: style.cursor };
        }),
        { color: colours.text, border: colours.line, opacity: "0.45", cursor: "default" },
      );
    });
  }

  it("writes screenshots of both themes", async () => {
    const { page, editor, preview } = browser.opened;
    await setEditorText(editor, showcase, 0, 0);
    await page.locator(".editorPane .cm-scroller").evaluate((scroller) => scroller.scrollTo(0, 0));
    await preview.locator("table").waitFor();
    await page.screenshot({ path: join(artifactsDir, "quillion-light.png") });
    await page.click("button.themeToggle");
    await page.mouse.move(0, 0);
    await page.screenshot({ path: join(artifactsDir, "quillion-dark.png") });
  });
});
