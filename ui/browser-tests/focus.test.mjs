import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { artifactsDir } from "./support/browser.mjs";
import { editorText, openEditorForEachTest, setEditorText } from "./support/editor.mjs";

// Where the keyboard focus is: a short name for messages, whether it is on the page's body
// (keys then reach nothing) and whether the focused element is drawn.
const focusNow = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    const box = active?.getBoundingClientRect();
    return {
      name: `${active?.tagName.toLowerCase()}${active?.className ? `.${String(active.className).split(" ")[0]}` : ""}[${active?.getAttribute("aria-label") ?? active?.getAttribute("title") ?? active?.textContent?.slice(0, 20) ?? ""}]`,
      nowhere: !active || active === document.body || active === document.documentElement,
      shown: Boolean(box && box.width > 0 && box.height > 0),
      inEditor: active?.matches(".editorPane .cm-content") ?? false,
      inRail: active?.closest(".rail") !== null,
    };
  });

const editorFocused = (page) => page.waitForFunction(() => document.activeElement?.matches(".editorPane .cm-content"));

describe("the keyboard focus", () => {
  const browser = openEditorForEachTest();

  it("keeps Tab in the editor, indenting: 40 Tabs and the letters typed after them land there", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "- item\n- next", 6);
    for (let tab = 0; tab < 40; tab += 1) await page.keyboard.press("Tab");
    await page.keyboard.type("abc");
    assert.equal(await editorText(page), `${" ".repeat(80)}- itemabc\n- next`);
    await page.keyboard.press("Shift+Tab");
    assert.equal(await editorText(page), `${" ".repeat(78)}- itemabc\n- next`);
    assert.ok((await focusNow(page)).inEditor);
  });

  it("leaves the editor on Escape then Tab, and every later Tab lands on a control shown, round to the editor", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "# Notes\n\nSee [a link](https://example.com).\n", 0);
    await page.keyboard.press("Escape");
    await page.keyboard.press("Tab");
    // Escape lets Tab leave the editor within the next 2 s only; a user tabbing round to the
    // editor takes longer than this loop, which would otherwise go through it again.
    await page.waitForTimeout(2100);
    const visited = [];
    for (let tab = 0; tab < 40; tab += 1) {
      const focus = await focusNow(page);
      assert.ok(!focus.nowhere && focus.shown, `after ${tab + 1} Tabs the focus is on ${focus.name}, which ${focus.nowhere ? "is nothing" : "is not shown"}; before: ${visited.join(" ")}`);
      visited.push(focus.name);
      await page.keyboard.press("Tab");
    }
    await page.screenshot({ path: `${artifactsDir}focus-after-40-tabs.png` });
    const focus = await focusNow(page);
    assert.ok(focus.inEditor, `after 40 Tabs the focus is on ${focus.name}: ${visited.join(" ")}`);
    assert.ok(visited.some((name) => name.includes("[New]")), `the focus came round to the rail: ${visited.join(" ")}`);
    await page.keyboard.type("xyz");
    assert.match(await editorText(page), /xyz/);
  });

  it("moves between the rail, the editor and the preview with F6 and Shift+F6, and the preview then scrolls by keys", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, Array.from({ length: 200 }, (_, line) => `Line ${line}\n`).join("\n"), 0);
    const pane = () => page.evaluate(() => ["rail", "editorPane", "previewPane"].find((name) => document.activeElement?.closest(`.${name}`)) ?? document.activeElement?.tagName);
    const visited = [];
    for (let press = 0; press < 4; press += 1) {
      await page.keyboard.press("F6");
      visited.push(await pane());
    }
    assert.deepEqual(visited, ["previewPane", "rail", "editorPane", "previewPane"]);
    // The preview follows the text a moment later: it must have something to scroll.
    await page.waitForFunction(() => {
      const preview = document.querySelector(".previewPane");
      return preview.scrollHeight > preview.clientHeight * 2;
    });
    const scrolled = () => page.evaluate(() => document.querySelector(".previewPane").scrollTop);
    const before = await scrolled();
    await page.keyboard.press("PageDown");
    await page.waitForFunction((top) => document.querySelector(".previewPane").scrollTop > top, before);
    await page.keyboard.press("Shift+F6");
    assert.equal(await pane(), "editorPane");
  });

  it("goes from the first control back to the last on Shift+Tab, and Ctrl+M makes Tab leave the editor", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "text", 0);
    await page.keyboard.press("Control+m");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await editorText(page), "text");
    let focus = await focusNow(page);
    assert.ok(!focus.inEditor && !focus.nowhere, focus.name);
    await page.locator('.rail button[aria-label="New"]').focus();
    await page.keyboard.press("Shift+Tab");
    focus = await focusNow(page);
    assert.ok(!focus.nowhere && focus.shown && !focus.inRail, `Shift+Tab from the first control went to ${focus.name}`);
  });

  // Without a desktop back end, Save as and Open answer at once and Print fails with a notice.
  for (const [name, click] of [
    ["Save as", (page) => page.locator('.rail button[aria-label="Save as"]').click()],
    ["Open", (page) => page.locator('.rail button[aria-label="Open"]').click()],
    ["New", (page) => page.locator('.rail button[aria-label="New"]').click()],
    ["Print… in the export menu", async (page) => {
      await page.locator('.rail button[aria-label="Export"]').click();
      await page.getByRole("menuitem", { name: "Print…" }).click();
    }],
  ]) {
    it(`gives the editor the focus back after ${name} on the rail, so that a space is typed, not a click`, async () => {
      const { page, editor } = browser.opened;
      await click(page);
      await editorFocused(page);
      await setEditorText(editor, "one", 3);
      await page.keyboard.press("Space");
      assert.equal(await editorText(page), "one ");
    });
  }

  it("puts the focus back on the Export button when Escape closes its menu", async () => {
    const { page } = browser.opened;
    await page.locator('.rail button[aria-label="Export"]').click();
    await page.getByRole("menuitem", { name: "Print…" }).waitFor();
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "Export");
  });
});
