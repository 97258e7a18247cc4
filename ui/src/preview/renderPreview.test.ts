// @vitest-environment node
import { describe, expect, it } from "vitest";
import { escapeHtml } from "./escapeHtml";
import { renderPreview } from "./renderPreview";

// A figure with no src plays nothing.
const figure = (src: string | undefined, caption: string, written?: string) =>
  `<figure class="videoEmbed"><video controls preload="metadata"${src === undefined ? "" : ` src="${src}"`}${written === undefined ? "" : ` data-written-src="${written}"`}></video><figcaption>${caption}</figcaption></figure>`;

describe("renderPreview: video directive", () => {
  it.each([
    ["between blank lines, before a paragraph", "Intro\n\n::video[Demo](demo.mp4)\n\nAfter",
      `<p>Intro</p>\n${figure("demo.mp4", "Demo")}\n<p>After</p>\n`],
    ["with an empty title and address", "::video[]()", `${figure("", "Video")}\n`],
    ["as the last line with a final line break", "::video[T](a.mp4)\n", `${figure("a.mp4", "T")}\n`],
    ["with trailing spaces and tabs", "::video[T](a.mp4)  \t", `${figure("a.mp4", "T")}\n`],
    ["with CR LF line breaks", "A\r\n\r\n::video[T](a.mp4)\r\n\r\nB", `<p>A</p>\n${figure("a.mp4", "T")}\n<p>B</p>\n`],
    ["with markup characters in title and address", '::video[Q&A <live>](a"b\'$&.mp4)',
      `${figure("a&quot;b'$&amp;.mp4", "Q&amp;A &lt;live&gt;")}\n`],
    ["with the address running to the last parenthesis", "::video[T](a) and (b)", `${figure("a) and (b", "T")}\n`],
    ["twice, in document order", "::video[One](1.mp4)\n\n::video[Two](2.mp4)",
      `${figure("1.mp4", "One")}\n${figure("2.mp4", "Two")}\n`],
  ])("renders a figure for a directive %s", (_case, markdown, html) => {
    expect(renderPreview(markdown)).toBe(html);
  });

  it.each([
    ["directly after a line of text", "Text\n::video[T](a.mp4)", "<p>Text\n@@QUILLION_VIDEO_0@@</p>\n"],
    ["directly before a line of text", "::video[T](a.mp4)\nText", "<p>@@QUILLION_VIDEO_0@@\nText</p>\n"],
    ["inside a fenced code block", "```\n::video[T](a.mp4)\n```", "<pre><code>@@QUILLION_VIDEO_0@@\n</code></pre>\n"],
  ])("leaves the placeholder as text for a directive %s", (_case, markdown, html) => {
    expect(renderPreview(markdown)).toBe(html);
  });

  it.each([
    ["indented by a space", " ::video[T](a.mp4)"],
    ["after a quote marker", "> ::video[T](a.mp4)"],
    ["after a list marker", "- ::video[T](a.mp4)"],
    ["not ending in a parenthesis", "::video[T](a.mp4) x"],
    ["after a line separator, which breaks no line", "x\u2028::video[T](a.mp4)"],
  ])("treats a directive %s as ordinary Markdown", (_case, markdown) => {
    const html = renderPreview(markdown);
    expect(html).not.toContain("<figure");
    expect(html).not.toContain("@@QUILLION_VIDEO_");
  });

  it("gives a typed placeholder paragraph that comes first the directive's figure", () => {
    const html = renderPreview("@@QUILLION_VIDEO_0@@\n\n::video[T](a.mp4)");
    expect(html).toBe(`${figure("a.mp4", "T")}\n<p>@@QUILLION_VIDEO_0@@</p>\n`);
  });

  it("puts each of many figures where its own placeholder paragraph stands", () => {
    const directives = Array.from({ length: 12 }, (_, i) => `::video[V${i}](v${i}.mp4)`);
    const html = renderPreview(["@@QUILLION_VIDEO_11@@", "@@QUILLION_VIDEO_011@@", ...directives].join("\n\n"));
    const figures = Array.from({ length: 11 }, (_, i) => `${figure(`v${i}.mp4`, `V${i}`)}\n`).join("");
    expect(html).toBe(
      `${figure("v11.mp4", "V11")}\n<p>@@QUILLION_VIDEO_011@@</p>\n${figures}<p>@@QUILLION_VIDEO_11@@</p>\n`,
    );
  });

  it("numbers directives from 0 in every render", () => {
    expect(renderPreview("x\n::video[A](a)")).toContain("@@QUILLION_VIDEO_0@@");
    expect(renderPreview("x\n::video[B](b)")).toContain("@@QUILLION_VIDEO_0@@");
  });
});

describe("renderPreview: Markdown", () => {
  it.each([
    ["empty text", "", ""],
    ["no text at all", undefined, ""],
    ["raw HTML, shown as typed", "<b>bold</b>", "<p>&lt;b&gt;bold&lt;/b&gt;</p>\n"],
    ["a soft break", "a\nb", "<p>a\nb</p>\n"],
    ["a hard break", "a  \nb", "<p>a<br>\nb</p>\n"],
    ["a thematic break", "---", "<hr>\n"],
    ["strikethrough", "~~x~~", "<p><s>x</s></p>\n"],
    ["task items as check boxes that cannot be ticked here", "- [ ] do\n- [x] done\n1. [X] first",
      '<ul class="contains-task-list">\n<li class="task-list-item"><input class="task-list-item-checkbox" disabled="" type="checkbox"> do</li>\n' +
      '<li class="task-list-item"><input class="task-list-item-checkbox" checked="" disabled="" type="checkbox"> done</li>\n</ul>\n' +
      '<ol class="contains-task-list">\n<li class="task-list-item"><input class="task-list-item-checkbox" checked="" disabled="" type="checkbox"> first</li>\n</ol>\n'],
    ["brackets that are no task", "- [] no\n- [ ]\n- a [ ] b", "<ul>\n<li>[] no</li>\n<li>[ ]</li>\n<li>a [ ] b</li>\n</ul>\n"],
    ["footnotes numbered by their first reference, their notes at the end", "A[^b] B[^a] C[^b].\n\n[^a]: Ay.\n\n[^b]: Bee.\n\n[^c]: Unused.",
      '<p>A<sup class="footnote-ref"><a href="#fn1" id="fnref1">[1]</a></sup> B<sup class="footnote-ref"><a href="#fn2" id="fnref2">[2]</a></sup> ' +
      'C<sup class="footnote-ref"><a href="#fn1" id="fnref1:1">[1]</a></sup>.</p>\n' +
      '<section class="footnotes">\n<ol class="footnotes-list">\n' +
      '<li id="fn1" class="footnote-item"><p>Bee. <a href="#fnref1" class="footnote-backref">\u21a9\ufe0e</a> <a href="#fnref1:1" class="footnote-backref">\u21a9\ufe0e</a></p>\n</li>\n' +
      '<li id="fn2" class="footnote-item"><p>Ay. <a href="#fnref2" class="footnote-backref">\u21a9\ufe0e</a></p>\n</li>\n</ol>\n</section>\n'],
    ["a footnote reference without a definition, and one in code", "x[^n] `[^a]`\n\n[^a]: A", "<p>x[^n] <code>[^a]</code></p>\n"],
    ["an inline note as text", "x^[inline]", "<p>x^[inline]</p>\n"],
    ["a note's markup escaped", "x[^a]\n\n[^a]: <b>&</b>",
      '<p>x<sup class="footnote-ref"><a href="#fn1" id="fnref1">[1]</a></sup></p>\n<section class="footnotes">\n<ol class="footnotes-list">\n' +
      '<li id="fn1" class="footnote-item"><p>&lt;b&gt;&amp;&lt;/b&gt; <a href="#fnref1" class="footnote-backref">\u21a9\ufe0e</a></p>\n</li>\n</ol>\n</section>\n'],
    ["a fence's language", "```js\nx\n```", '<pre><code class="language-js">x\n</code></pre>\n'],
    ["typographic replacements", '(c) "quote" it\'s a -- b...', "<p>© “quote” it’s a – b…</p>\n"],
    ["a domain in running text", "see example.com now", '<p>see <a href="http://example.com">example.com</a> now</p>\n'],
    ["a bare IP address", "at 192.168.0.1 now", "<p>at 192.168.0.1 now</p>\n"],
    ["a script link", "[x](javascript:alert(1))", "<p>[x](javascript:alert(1))</p>\n"],
    ["a file link", "[x](file:///etc/passwd)", "<p>[x](file:///etc/passwd)</p>\n"],
    ["a table", "|a|\n|-|\n|b|", "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>b</td>\n</tr>\n</tbody>\n</table>\n"],
  ])("renders %s", (_case, markdown, html) => {
    expect(renderPreview(markdown)).toBe(html);
  });

  it("keeps link reference definitions to one render", () => {
    expect(renderPreview("[a]: https://example.com\n\n[a]")).toContain('href="https://example.com"');
    expect(renderPreview("[a]")).toBe("<p>[a]</p>\n");
  });
});

describe("renderPreview: the document's own pictures and videos", () => {
  const base = "quillion://local/t0ken/";
  const notes = { base, folder: "/home/me/notes" };
  const local = (path: string) => `${base}${path}`;
  it.each([
    ["a relative picture", "![map](img/map.png)", notes, `<p><img src="${local("home/me/notes/img/map.png")}" alt="map" data-written-src="img/map.png"></p>\n`],
    ["a picture whose name has a space", "![](<my pic.png>)", notes, `<p><img src="${local("home/me/notes/my%20pic.png")}" alt="" data-written-src="my%20pic.png"></p>\n`],
    ["a picture by a file: address", "![a](file:///home/me/a.png)", notes, `<p><img src="${local("home/me/a.png")}" alt="a" data-written-src="file:///home/me/a.png"></p>\n`],
    ["a picture inside a link", "[![a](file:///a.png)](https://example.com)", notes,
      `<p><a href="https://example.com"><img src="${local("a.png")}" alt="a" data-written-src="file:///a.png"></a></p>\n`],
    ["a picture whose alt text holds a picture", "![![i](b.png)](file:///a.png)", notes, `<p><img src="${local("a.png")}" alt="i" data-written-src="file:///a.png"></p>\n`],
    ["a picture on the web", "![w](https://example.com/a.png)", notes, '<p><img src="https://example.com/a.png" alt="w"></p>\n'],
    ["a picture by reference", "![r][p]\n\n[p]: img/r.png", notes, `<p><img src="${local("home/me/notes/img/r.png")}" alt="r" data-written-src="img/r.png"></p>\n`],
    ["a link by a file: address, still refused", "[x](file:///etc/passwd)", notes, "<p>[x](file:///etc/passwd)</p>\n"],
    ["a picture by a file: address without a media place, refused as before", "![a](file:///a.png)", undefined, "<p>![a](file:///a.png)</p>\n"],
    ["a relative picture without a media place, as written", "![map](img/map.png)", undefined, '<p><img src="img/map.png" alt="map"></p>\n'],
    ["a relative picture in a document without a file", "![map](img/map.png)", { base, folder: "" }, '<p><img src="img/map.png" alt="map"></p>\n'],
    ["a local video", "::video[Run](clips/run 1.webm)", notes, `${figure(local("home/me/notes/clips/run%201.webm"), "Run", "clips/run 1.webm")}\n`],
    ["a video on the web, as typed", "::video[W](https://example.com/a b.mp4)", notes, `${figure("https://example.com/a b.mp4", "W")}\n`],
    ["a local video without a media place, as typed", "::video[Run](clips/run 1.webm)", undefined, `${figure("clips/run 1.webm", "Run")}\n`],
  ])("%s", (_case, markdown, media, html) => {
    expect(renderPreview(markdown, media)).toBe(html);
  });
});

describe("renderPreview: a video's address is checked as a link's", () => {
  const notes = { base: "quillion://local/t0ken/", folder: "/home/me/notes" };
  it.each([
    ["javascript:", "javascript:alert(1)", undefined],
    ["javascript: in capitals after spaces", "  JavaScript:alert(1)", undefined],
    ["vbscript:", "vbscript:msgbox(1)", undefined],
    ["a data: page", "data:text/html,<script>alert(1)</script>", undefined],
    ["a file: address with no media place", "file:///home/me/a.webm", undefined],
    ["https, as typed", "https://example.com/a.webm", "https://example.com/a.webm"],
    ["a relative address, as typed", "clips/a.webm", "clips/a.webm"],
  ])("%s", (_case, address, src) => {
    expect(renderPreview(`::video[V](${address})`)).toBe(`${figure(src === undefined ? undefined : escapeHtml(src), "V")}\n`);
  });

  it("still plays a file: address from the media place", () => {
    expect(renderPreview("::video[V](file:///home/me/a.webm)", notes)).toBe(
      `${figure("quillion://local/t0ken/home/me/a.webm", "V", "file:///home/me/a.webm")}\n`,
    );
  });
});
