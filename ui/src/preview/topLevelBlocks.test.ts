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
