// Small actions on the editor page that several test files share.
import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach } from "node:test";
import { startSession } from "./browser.mjs";

// By the button's name; its tooltip may add the keys ("Bold (Ctrl+B)").
export const toolbarButton = (page, name) => page.locator(`.toolbar button[aria-label="${name}"]`);

// The page keeps only the editor's lines on screen, so its whole text and selection are
// read from the editor's view, reached from its content element the way the library's own
// EditorView.findFromDOM does (content.cmTile.root.view).

// The editor's whole text.
export async function editorText(page) {
  return page.locator(".editorPane .cm-content").evaluate((content) => content.cmTile.root.view.state.doc.toString());
}

// Selects [start, end) in the editor, as a user's selection would.
export async function selectInEditor(editor, start, end = start) {
  await editor.evaluate(
    (content, [from, to]) => content.cmTile.root.view.dispatch({ selection: { anchor: from, head: to } }),
    [start, end],
  );
}

// Puts text into the editor at its selection as one change, as a paste brings it; typed
// in, a long document would take minutes.
export async function pasteIntoEditor(editor, text) {
  await editor.evaluate((content, value) => {
    const data = new DataTransfer();
    data.setData("text/plain", value);
    content.focus();
    content.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

// Puts text in place of the editor's whole text as one change and selects [start, end) in
// it. Through the view: filling the editable element lets the browser's own editing merge
// the line elements, which on a slow machine could leave the old text or set inline styles.
export async function setEditorText(editor, text, start = text.length, end = start) {
  await editor.evaluate((content, value) => {
    const { view } = content.cmTile.root;
    view.focus();
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: value } });
  }, text);
  await selectInEditor(editor, start, end);
}

// The editing commands focus the editor on the next animation frame.
export async function waitForSelection(page, selected) {
  await page.waitForFunction((want) => {
    const content = document.querySelector(".editorPane .cm-content");
    const { state } = content.cmTile.root.view;
    const { from, to } = state.selection.main;
    return document.activeElement === content && state.sliceDoc(from, to) === want;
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
