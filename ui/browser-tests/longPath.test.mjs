import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { artifactsDir, startSession } from "./support/browser.mjs";
import { closeWithoutProblems } from "./support/editor.mjs";

// Twelve nested project folders make a path of about 250 characters; the file name of the
// second case is 240 bytes in UTF-8, without a space to break at.
const folders = "/home/writer/Projects/client-work/2026/quarterly-reports/drafts/chapter-03/appendix/figures/notes/reviewed";
const cases = [
  { label: "a 250-character path", path: `${folders}/${"p".repeat(250 - folders.length - 4)}.md` },
  { label: "a 240-byte name", path: `${folders}/${"Überarbeitung-".repeat(15)}${"x".repeat(240 - 15 * 15 - 3)}.md` },
];

// Installed before the page's script, as the desktop shell installs its bridge: the page
// starts with the document at path.
function fakeShell(path) {
  const name = path.slice(path.lastIndexOf("/") + 1);
  const record = { path, name, content: "# Notes\n\nText.\n", modifiedAt: "2026-01-01T00:00:00Z", size: 15 };
  const answer = (value) => () => Promise.resolve(value);
  window.bridge = {
    app: {
      App: {
        GetStartupDocument: answer(record),
        NewDocument: answer({ path: "", name: "", content: "" }),
        OpenMarkdownDialog: answer(null),
        OpenMarkdownPath: answer(record),
        SaveMarkdown: answer(record),
        SaveMarkdownAs: answer(null),
        SaveMarkdownBeside: answer(record),
        WatchMarkdownPath: answer(null),
        ExamineMarkdownPath: answer({ modifiedAt: record.modifiedAt, size: record.size }),
      },
    },
  };
}

// Every control's box and every cut line of text, and the split panes' widths.
function measure() {
  const inside = (box) => box.left >= 0 && box.right <= innerWidth + 0.5 && box.top >= 0 && box.bottom <= innerHeight + 0.5;
  const outside = [...document.querySelectorAll("button, input, select, .segmented, .toolbar, .topbar, .statusbar")]
    .filter((element) => !element.closest(".toolbar") || element.matches(".toolbar"))
    .filter((element) => element.getClientRects().length > 0 && !inside(element.getBoundingClientRect()))
    .map((element) => `${element.tagName.toLowerCase()}.${element.className} "${element.title}"`);
  const lines = [".titleButton", ".docTitle > span", ".documentCard strong", ".recentList button span", ".statusbar .notice"].map((selector) => {
    const element = document.querySelector(selector);
    if (!element || element.getClientRects().length === 0) return { selector, shown: false };
    const style = getComputedStyle(element);
    return {
      selector,
      cut: style.textOverflow === "ellipsis" && style.whiteSpace === "nowrap" && element.scrollWidth > element.clientWidth,
      inside: inside(element.getBoundingClientRect()),
    };
  });
  const width = (selector) => document.querySelector(selector).getBoundingClientRect().width;
  const scroller = document.scrollingElement;
  return {
    outside,
    lines: lines.filter((line) => line.shown !== false && !(line.cut && line.inside)),
    panes: { editor: width(".editorPane"), preview: width(".previewPane") },
    pageScrolls: scroller.scrollWidth > innerWidth || scroller.scrollHeight > innerHeight,
  };
}

describe("a long path or name", () => {
  let session;
  before(async () => {
    session = await startSession();
    mkdirSync(artifactsDir, { recursive: true });
  });
  after(() => session?.close());

  for (const { label, path } of cases) {
    // The program's default size, then the narrow and very narrow layouts.
    for (const [width, height] of [[1180, 760], [860, 700], [560, 700], [400, 700]]) {
      it(`keeps every control in a ${width} px window with ${label}, the texts cut with an ellipsis`, async () => {
        const opened = await session.openEditor({ width, height }, { initScript: fakeShell, initArg: path });
        try {
          const { page } = opened;
          await page.locator(".statusbar .notice").waitFor();
          const found = await page.evaluate(measure);
          if (width === 1180 || width === 560) {
            await page.screenshot({ path: join(artifactsDir, `long-path-${cases.indexOf(cases.find((c) => c.path === path))}-${width}.png`) });
          }
          assert.deepEqual(found.outside, [], "controls outside the window");
          assert.deepEqual(found.lines, [], "lines not cut with an ellipsis inside the window");
          assert.equal(found.pageScrolls, false, "the page itself must never scroll");
          if (width > 860) {
            const { editor, preview } = found.panes;
            assert.ok(editor >= 320 && Math.abs(editor - preview) <= 1, `split panes ${JSON.stringify(found.panes)}`);
          }
        } finally {
          await closeWithoutProblems(opened);
        }
      });
    }
  }
});
