import assert from "node:assert/strict";
import { join } from "node:path";
import { describe, it } from "node:test";
import { artifactsDir } from "./support/browser.mjs";
import { editorText, openEditorForEachTest, setEditorText, toolbarButton } from "./support/editor.mjs";

const panel = (page) => page.locator(".editorPane .cm-search");
const field = (page, name) => page.locator(`.editorPane .cm-search input[name="${name}"]`);
const focusedName = (page) => page.evaluate(() => document.activeElement?.getAttribute("name") ?? document.activeElement?.className);
const editorFocused = (page) => page.evaluate(() => document.activeElement?.matches(".editorPane .cm-content") ?? false);

describe("find and replace", () => {
  const browser = openEditorForEachTest();

  it("opens with Ctrl+F in the find field, steps to the next match with Enter, and Escape returns to the text", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "one fish, two fish, red fish", 0);
    await page.keyboard.press("Control+f");
    await panel(page).waitFor();
    assert.equal(await focusedName(page), "search");
    await page.keyboard.type("fish");
    assert.equal(await page.locator(".editorPane .cm-searchMatch").count(), 3);
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    assert.deepEqual(
      await editor.evaluate((content) => {
        const { from, to } = content.cmTile.root.view.state.selection.main;
        return { from, to };
      }),
      { from: 14, to: 18 },
    );
    await page.keyboard.press("Escape");
    assert.equal(await panel(page).count(), 0);
    assert.ok(await editorFocused(page), "Escape left the focus outside the text");
    await page.keyboard.type("!");
    assert.equal(await editorText(page), "one fish, two !, red fish");
  });

  it("opens with Ctrl+H in the replace field, even from the toolbar, and replaces all as one undo step", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "cat, Cat, concat", 0);
    await toolbarButton(page, "Bold").focus();
    await page.keyboard.press("Control+h");
    await panel(page).waitFor();
    assert.equal(await focusedName(page), "replace");
    await field(page, "search").fill("cat");
    await field(page, "replace").fill("dog");
    await page.getByRole("button", { name: "Replace all" }).click();
    assert.equal(await editorText(page), "dog, dog, condog");
    await page.keyboard.press("Control+z");
    assert.equal(await editorText(page), "cat, Cat, concat");
    await page.keyboard.press("Control+y");
    assert.equal(await editorText(page), "dog, dog, condog");
    await toolbarButton(page, "Undo").click();
    assert.equal(await editorText(page), "cat, Cat, concat");
  });

  for (const { option, search, replace, result } of [
    { option: "Match case", search: "cat", replace: "dog", result: "dog, Cat, condog" },
    { option: "Whole word", search: "cat", replace: "dog", result: "dog, dog, concat" },
    { option: "Regular expression", search: "(c)a(t)", replace: "$2a$1", result: "tac, taC, contac" },
  ]) {
    it(`replaces with ${option}`, async () => {
      const { page, editor } = browser.opened;
      await setEditorText(editor, "cat, Cat, concat", 0);
      await page.keyboard.press("Control+h");
      await field(page, "search").fill(search);
      await field(page, "replace").fill(replace);
      await page.getByLabel(option).check();
      await page.getByRole("button", { name: "Replace all" }).click();
      assert.equal(await editorText(page), result);
    });
  }

  it("replaces one match at a time, each its own undo step", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "a-a-a", 0);
    await page.keyboard.press("Control+h");
    await field(page, "search").fill("a");
    await field(page, "replace").fill("b");
    const replaceOne = page.getByRole("button", { name: "Replace", exact: true });
    await replaceOne.click();
    await replaceOne.click();
    await replaceOne.click();
    assert.equal(await editorText(page), "b-b-a");
    await toolbarButton(page, "Undo").click();
    assert.equal(await editorText(page), "b-a-a");
  });

  it("draws its band in the page's colours in both themes", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, "# Notes\n\nfind the word here, and the word there\n", 0);
    await page.keyboard.press("Control+h");
    await field(page, "search").fill("word");
    await field(page, "replace").fill("term");
    const colours = () =>
      page.evaluate(() => {
        const css = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
        const probe = document.body.appendChild(document.createElement("span"));
        const token = (name) => {
          probe.style.color = `var(${name})`;
          return getComputedStyle(probe).color;
        };
        const found = [
          [css(".cm-panels", "backgroundColor"), token("--panel-soft")],
          [css(".cm-panels", "color"), token("--text")],
          [css(".cm-textfield", "backgroundColor"), token("--panel")],
          [css(".cm-searchMatch", "backgroundColor"), token("--accent-soft")],
        ];
        probe.remove();
        return found;
      });
    const matchTokens = async () => {
      for (const [drawn, token] of await colours()) assert.equal(drawn, token);
    };
    await matchTokens();
    await page.screenshot({ path: join(artifactsDir, "quillion-find-light.png") });
    await page.click("button.themeToggle");
    await page.mouse.move(0, 0);
    await matchTokens();
    await page.screenshot({ path: join(artifactsDir, "quillion-find-dark.png") });
  });
});
