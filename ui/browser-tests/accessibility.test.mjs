import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { before, describe, it } from "node:test";
import { artifactsDir } from "./support/browser.mjs";
import { openEditorForEachTest, setEditorText } from "./support/editor.mjs";

// Chromium's own accessibility tree, as a screen reader gets it: each node's role, name and
// states, and the text under it.
async function accessibilityTree(page) {
  const session = await page.context().newCDPSession(page);
  const { nodes } = await session.send("Accessibility.getFullAXTree");
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const textUnder = (node) =>
    node.role?.value === "StaticText" ? node.name?.value ?? "" : (node.childIds ?? []).map((id) => textUnder(byId.get(id) ?? {})).join("");
  return nodes
    .filter((node) => !node.ignored)
    .map((node) => ({
      role: node.role?.value,
      name: node.name?.value ?? "",
      states: Object.fromEntries((node.properties ?? []).map(({ name, value }) => [name, value.value])),
      text: textUnder(node),
    }));
}

const find = (tree, role, name) => {
  const found = tree.filter((node) => node.role === role && (name === undefined || node.name === name));
  assert.equal(found.length, 1, `one ${role} "${name}" among ${JSON.stringify(tree.filter((node) => node.role === role).map((node) => node.name))}`);
  return found[0];
};

const controlRoles = new Set(["button", "tab", "menuitem", "combobox", "textbox", "checkbox", "radio", "link"]);

describe("accessibility tree", () => {
  const browser = openEditorForEachTest();
  before(() => mkdirSync(artifactsDir, { recursive: true }));

  it("names every control and tells the view mode's and the theme's state", async () => {
    const { page } = browser.opened;
    const unnamed = (await accessibilityTree(page)).filter((node) => controlRoles.has(node.role) && !node.name.trim());
    assert.deepEqual(unnamed, []);

    let tree = await accessibilityTree(page);
    find(tree, "tablist", "View");
    assert.deepEqual(
      ["Editor", "Split", "Preview"].map((name) => find(tree, "tab", name).states.selected ?? false),
      [false, true, false],
    );
    assert.equal(find(tree, "button", "Dark theme").states.pressed, "false");

    await page.click('.segmented button[title="Preview"]');
    await page.click("button.themeToggle");
    tree = await accessibilityTree(page);
    assert.deepEqual(
      ["Editor", "Split", "Preview"].map((name) => find(tree, "tab", name).states.selected ?? false),
      [false, false, true],
    );
    assert.equal(find(tree, "button", "Dark theme").states.pressed, "true");
  });

  it("tells the status bar politely: saved state and notices, not the counts", async () => {
    const { page, editor } = browser.opened;
    let status = find(await accessibilityTree(page), "status");
    assert.equal(status.states.live, "polite");
    assert.match(status.text, /^Saved/);
    await setEditorText(editor, "One more word");
    await page.locator(".statusbar", { hasText: "Unsaved changes" }).waitFor();
    status = find(await accessibilityTree(page), "status");
    assert.match(status.text, /^Unsaved changes/);
    // The counts change with every key; they are switched off inside the region.
    assert.equal(await page.locator(".statusbar .stats").getAttribute("aria-live"), "off");
  });

  for (const { key, name } of [
    { key: "Escape", name: "Untitled.md" },
    { key: "Enter", name: "Renamed.md" },
  ]) {
    it(`labels the rename field, and ${key} gives the focus back to the name`, async () => {
      const { page } = browser.opened;
      await page.click(".titleButton");
      const field = find(await accessibilityTree(page), "textbox", "Document name");
      assert.equal(field.states.focused, true);
      await page.fill(".titleInput", "Renamed.md");
      await page.keyboard.press(key);
      await page.locator(".titleButton").waitFor();
      assert.equal(find(await accessibilityTree(page), "button", name).states.focused, true);
    });
  }

  it("shows the Export menu's focus while arrowing and returns it to its button on Escape", async () => {
    const { page } = browser.opened;
    const menuButton = page.locator(".exportMenu > button");
    await menuButton.click();
    let tree = await accessibilityTree(page);
    assert.equal(find(tree, "button", "Export").states.expanded, true);
    const items = tree.filter((node) => node.role === "menuitem");
    assert.ok(items.length >= 2, JSON.stringify(items));
    const backgrounds = () => page.$$eval(".exportMenuItems button", (buttons) => buttons.map((button) => getComputedStyle(button).backgroundColor));
    // Opened by a click, the first item has the focus and must show it: the next key acts on it.
    await page.mouse.move(0, 0);
    const [first, second] = await backgrounds();
    assert.equal(tree.find((node) => node.role === "menuitem" && node.states.focused)?.name, items[0].name);
    assert.notEqual(first, second, "the focused item looks like the others");
    await page.keyboard.press("ArrowDown");
    tree = await accessibilityTree(page);
    assert.equal(tree.find((node) => node.role === "menuitem" && node.states.focused)?.name, items[1].name);
    assert.deepEqual(await backgrounds(), [second, first, ...(await backgrounds()).slice(2)]);
    await page.keyboard.press("Escape");
    tree = await accessibilityTree(page);
    const exportButton = find(tree, "button", "Export");
    assert.equal(exportButton.states.expanded, false);
    assert.equal(exportButton.states.focused, true);
  });

  it("lets the keyboard reach and scroll a preview without links", async () => {
    const { page, editor } = browser.opened;
    await setEditorText(editor, Array.from({ length: 80 }, (_, i) => `Paragraph ${i + 1} without a link.`).join("\n\n"));
    await page.click('.segmented button[title="Preview"]');
    await page.locator(".previewPane", { hasText: "Paragraph 80" }).waitFor({ state: "attached" });
    assert.equal(find(await accessibilityTree(page), "region", "Markdown preview").states.focusable, true);
    for (let presses = 0; presses < 40 && !(await page.evaluate(() => document.activeElement?.matches(".previewPane"))); presses += 1) {
      await page.keyboard.press("Tab");
    }
    assert.equal(find(await accessibilityTree(page), "region", "Markdown preview").states.focused, true);
    await page.keyboard.press("PageDown");
    await page.waitForFunction(() => document.querySelector(".previewPane").scrollTop > 0);
  });
});

describe("language and direction", () => {
  const browser = openEditorForEachTest();
  before(() => mkdirSync(artifactsDir, { recursive: true }));

  it("takes the page's language from the system's", async () => {
    const opened = await browser.session.openEditor(undefined, { locale: "zh-CN" });
    try {
      assert.equal(await opened.page.getAttribute("html", "lang"), "zh-CN");
    } finally {
      await opened.close();
    }
  });

  it("lays Hebrew and Arabic paragraphs out right to left in both panes", async () => {
    const { page, editor } = browser.opened;
    const text = [
      "An English paragraph stays left to right.",
      "שלום עולם, זוהי פסקה בעברית.",
      "مرحبا بالعالم، هذه فقرة بالعربية.",
      "- פריט ראשון\n- פריט שני",
      "> اقتباس قصير.",
    ].join("\n\n");
    await setEditorText(editor, text);
    await page.locator(".previewPane blockquote", { hasText: "اقتباس" }).waitFor();
    const layout = await page.evaluate(() => {
      const sides = (element, pane) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        const text = range.getBoundingClientRect();
        const box = pane.getBoundingClientRect();
        return { tag: element.tagName, direction: getComputedStyle(element).direction, left: text.left - box.left, right: box.right - text.right };
      };
      const editorPane = document.querySelector(".editorPane .cm-content");
      const previewPane = document.querySelector(".previewPane article");
      return {
        editor: [...document.querySelectorAll(".cm-line")].filter((line) => line.textContent).map((line) => sides(line, editorPane)),
        preview: [...document.querySelectorAll(".previewPane article > p, .previewPane li, .previewPane blockquote p")].map((block) => sides(block, previewPane)),
      };
    });
    const expected = ["ltr", "rtl", "rtl", "rtl", "rtl", "rtl"];
    for (const [pane, blocks] of Object.entries(layout)) {
      assert.deepEqual(blocks.map((block) => block.direction), expected, pane);
      for (const block of blocks) {
        // Each line hugs the side it starts from.
        if (block.direction === "rtl") assert.ok(block.right < block.left, `${pane}: ${JSON.stringify(block)}`);
        else assert.ok(block.left < block.right, `${pane}: ${JSON.stringify(block)}`);
      }
    }
    // The bullets stand in the list's own margin on the right, not past the pane's edge.
    for (const item of layout.preview.filter((block) => block.tag === "LI")) {
      assert.ok(item.right >= 20, JSON.stringify(item));
    }
    await page.screenshot({ path: join(artifactsDir, "right-to-left.png") });
  });
});
