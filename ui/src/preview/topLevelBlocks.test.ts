// @vitest-environment node
import { describe, expect, it } from "vitest";
import { renderPreview } from "./renderPreview";
import { topLevelBlocks } from "./topLevelBlocks";

describe("topLevelBlocks", () => {
  it.each([
    ["nothing", "", []],
    ["paragraphs", "a\n\nb", ["<p>a</p>\n", "<p>b</p>\n"]],
    ["a nested list", "- a\n  - b\n\nc", ["<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n</ul>\n", "<p>c</p>\n"]],
    ["void elements", "---\n\na  \nb ![i](i.png)", ["<hr>\n", '<p>a<br>\nb <img src="i.png" alt="i"></p>\n']],
    ["a task list's check boxes", "- [ ] a\n- [x] b\n\nc", [
      '<ul class="contains-task-list">\n<li class="task-list-item"><input class="task-list-item-checkbox" disabled="" type="checkbox"> a</li>\n' +
        '<li class="task-list-item"><input class="task-list-item-checkbox" checked="" disabled="" type="checkbox"> b</li>\n</ul>\n',
      "<p>c</p>\n",
    ]],
    ["footnotes, their notes one block", "a[^1]\n\n[^1]: n\n\nb", [
      '<p>a<sup class="footnote-ref"><a href="#fn1" id="fnref1">[1]</a></sup></p>\n',
      "<p>b</p>\n",
      '<section class="footnotes">\n<ol class="footnotes-list">\n<li id="fn1" class="footnote-item"><p>n <a href="#fnref1" class="footnote-backref">\u21a9\ufe0e</a></p>\n</li>\n</ol>\n</section>\n',
    ]],
    ["a video figure", "::video[T](a.mp4)\n\nx",
      ['<figure class="videoEmbed"><video controls preload="metadata" src="a.mp4"></video><figcaption>T</figcaption></figure>\n', "<p>x</p>\n"]],
    ["escaped markup in code", "```\n<p>\n</div>\n```\n\n`<hr>`", ["<pre><code>&lt;p&gt;\n&lt;/div&gt;\n</code></pre>\n", "<p><code>&lt;hr&gt;</code></p>\n"]],
  ])("cuts %s into its blocks", (_case, markdown, blocks) => {
    expect(topLevelBlocks(renderPreview(markdown))).toEqual(blocks);
  });

  it("gives back the whole HTML of a rich document when joined", () => {
    const markdown = [
      "# Title", "> quote\n> more", "| a | b |\n|---|--:|\n| 1 | 2 |", "1. one\n2. two", "Text with *em*, **strong**, [link](https://x.org) and example.com.",
      "::video[Clip](v.mp4)", "    indented code", "Placeholder @@QUILLION_VIDEO_9@@ in text",
    ].join("\n\n");
    const html = renderPreview(markdown);
    const blocks = topLevelBlocks(html);
    expect(blocks).toHaveLength(8);
    expect(blocks.join("")).toBe(html);
  });
});
