import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { artifactsDir, startSession } from "./support/browser.mjs";
import { closeWithoutProblems } from "./support/editor.mjs";

// What the page looks like on either side of the two width boundaries (860 and 560 px
// inclusive): the wide layout, the narrow one, and the very narrow one.
const wide = {
  appColumns: 2,
  railColumns: 0,
  railBorder: { right: "1px", bottom: "0px" },
  documentCard: "flex",
  recentSection: "flex",
  panesStacked: false,
  editorBorder: { right: "1px", bottom: "0px" },
  topbarDirection: "row",
  previewPadding: "18px",
  headingSize: "30px",
};
const narrow = {
  ...wide,
  appColumns: 1,
  railColumns: 2,
  railBorder: { right: "0px", bottom: "1px" },
  documentCard: "none",
  recentSection: "none",
  panesStacked: true,
  editorBorder: { right: "0px", bottom: "1px" },
};
const veryNarrow = { ...narrow, railColumns: 1, topbarDirection: "column", previewPadding: "14px", headingSize: "26px" };

const widths = [
  { width: 861, expected: wide },
  { width: 860, expected: narrow },
  { width: 561, expected: narrow },
  { width: 560, expected: veryNarrow },
];

function measure() {
  const style = (selector) => getComputedStyle(document.querySelector(selector));
  const box = (selector) => document.querySelector(selector).getBoundingClientRect();
  const tracks = (selector) => {
    const value = style(selector).gridTemplateColumns;
    return style(selector).display === "grid" ? value.split(" ").length : 0;
  };
  const editor = box(".editorPane");
  const preview = box(".previewPane");
  const scroller = document.scrollingElement;
  return {
    layout: {
      appColumns: tracks(".app"),
      railColumns: tracks(".rail"),
      railBorder: { right: style(".rail").borderRightWidth, bottom: style(".rail").borderBottomWidth },
      documentCard: style(".documentCard").display,
      recentSection: style(".recentSection").display,
      panesStacked: editor.bottom <= preview.top,
      editorBorder: { right: style(".editorPane").borderRightWidth, bottom: style(".editorPane").borderBottomWidth },
      topbarDirection: style(".topbar").flexDirection,
      previewPadding: style(".previewPane").paddingTop,
      headingSize: style(".markdown h1").fontSize,
    },
    panes: { editor: { width: editor.width, height: editor.height }, preview: { width: preview.width, height: preview.height } },
    pageScrolls: scroller.scrollWidth > innerWidth || scroller.scrollHeight > innerHeight,
  };
}

describe("layouts by window width", () => {
  let session;
  before(async () => {
    session = await startSession();
    mkdirSync(artifactsDir, { recursive: true });
  });
  after(() => session?.close());

  for (const { width, expected } of widths) {
    it(`at ${width} px`, async () => {
      const opened = await session.openEditor({ width, height: 800 });
      try {
        const { page } = opened;
        await opened.preview.locator("h1").waitFor();
        const found = await page.evaluate(measure);
        assert.deepEqual(found.layout, expected);
        assert.equal(found.pageScrolls, false, "the page itself must never scroll");
        const { editor, preview } = found.panes;
        if (expected.panesStacked) {
          assert.ok(editor.height >= 210 && preview.height >= 210, JSON.stringify(found.panes));
        } else {
          assert.ok(editor.width >= 320 && preview.width >= 320, JSON.stringify(found.panes));
        }
        if (width === 560) await page.screenshot({ path: join(artifactsDir, "quillion-light-560.png") });
      } finally {
        await closeWithoutProblems(opened);
      }
    });
  }

  it("stacks the top bar at 560 px with the view switch left and the theme toggle right", async () => {
    const opened = await session.openEditor({ width: 560, height: 800 });
    try {
      const { page } = opened;
      const topbar = await page.locator(".topbar").boundingBox();
      const title = await page.locator(".docTitle").boundingBox();
      const actions = await page.locator(".topActions").boundingBox();
      const track = await page.locator(".segmented").boundingBox();
      const toggle = await page.locator(".themeToggle").boundingBox();
      assert.ok(title.y + title.height <= actions.y, "the title block stands above the actions");
      assert.equal(Math.round(title.width), Math.round(topbar.width - 20));
      assert.equal(Math.round(actions.width), Math.round(topbar.width - 20));
      assert.equal(Math.round(track.x), Math.round(actions.x));
      assert.equal(Math.round(toggle.x + toggle.width), Math.round(actions.x + actions.width));
    } finally {
      await closeWithoutProblems(opened);
    }
  });

  it("cuts a long name and notice with an ellipsis on one line", async () => {
    const opened = await session.openEditor({ width: 1280, height: 800 });
    try {
      const { page } = opened;
      const longName = `${"quarterly-planning-notes-".repeat(10)}final.md`;
      await page.click(".titleButton");
      await page.fill(".titleInput", longName);
      await page.press(".titleInput", "Enter");
      await page.locator(".titleButton", { hasText: longName }).waitFor();
      const cut = await page.evaluate(() =>
        [".titleButton", ".documentCard strong", ".statusbar .notice"].map((selector) => {
          const element = document.querySelector(selector);
          const style = getComputedStyle(element);
          return {
            selector,
            ellipsis: style.textOverflow === "ellipsis" && element.scrollWidth > element.clientWidth,
            oneLine: style.whiteSpace === "nowrap",
            width: element.getBoundingClientRect().width,
          };
        }),
      );
      for (const { selector, ellipsis, oneLine } of cut) {
        assert.ok(ellipsis && oneLine, `${selector}: ${JSON.stringify(cut)}`);
      }
      assert.equal(cut[0].width, 460);
    } finally {
      await closeWithoutProblems(opened);
    }
  });

  it("scrolls the toolbar sideways when it does not fit, with Undo and Redo at its end", async () => {
    const opened = await session.openEditor({ width: 560, height: 800 });
    try {
      const { page } = opened;
      const toolbar = page.locator(".toolbar");
      const sizes = await toolbar.evaluate((bar) => ({ scroll: bar.scrollWidth, client: bar.clientWidth }));
      assert.ok(sizes.scroll > sizes.client, JSON.stringify(sizes));
      await toolbar.evaluate((bar) => bar.scrollTo({ left: bar.scrollWidth }));
      const bar = await toolbar.boundingBox();
      const redo = await page.locator('.toolbar button[aria-label="Redo"]').boundingBox();
      assert.ok(redo.x + redo.width <= bar.x + bar.width && redo.x + redo.width > bar.x + bar.width - 20, JSON.stringify({ bar, redo }));
    } finally {
      await closeWithoutProblems(opened);
    }
  });
});
