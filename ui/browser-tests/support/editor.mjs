// Small actions on the editor page that several test files share.
import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach } from "node:test";
import { startSession } from "./browser.mjs";

export const toolbarButton = (page, title) => page.locator(`.toolbar button[title="${title}"]`);

// Puts text into the editor as one change and selects [start, end) in it.
export async function setEditorText(editor, text, start = text.length, end = start) {
  await editor.fill(text);
  await editor.evaluate((area, [from, to]) => area.setSelectionRange(from, to), [start, end]);
}

// The editing commands set focus and selection on the next animation frame.
export async function waitForSelection(page, selected) {
  await page.waitForFunction((want) => {
    const area = document.querySelector(".editorPane textarea");
    return document.activeElement === area && area.value.slice(area.selectionStart, area.selectionEnd) === want;
  }, selected);
}

export async function closeWithoutProblems(opened) {
  const { problems } = opened;
  await opened.close();
  assert.deepEqual(problems, [], "the page reported errors");
}

// One browser for the enclosing suite and a fresh editor page for every test, closed with
// the check that it logged no problems; tests read `browser.opened` and `browser.session`.
export function openEditorForEachTest() {
  const browser = { session: undefined, opened: undefined };
  before(async () => {
    browser.session = await startSession();
  });
  after(() => browser.session?.close());
  beforeEach(async () => {
    browser.opened = await browser.session.openEditor();
  });
  afterEach(() => closeWithoutProblems(browser.opened));
  return browser;
}
