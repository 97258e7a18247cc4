import { commonmarkLanguage } from "@codemirror/lang-markdown";
import { Language } from "@codemirror/language";
import { tags } from "@lezer/highlight";
import { Autolink, MarkdownParser, Strikethrough, Table, type BlockContext, type Line, type MarkdownConfig } from "@lezer/markdown";
import { parseVideoDirective } from "../text/videoDirectiveSyntax";
import { reuseInLargeChunks } from "./largeChunkReuse";

// "::video[title](address)" read as the preview reads it: a line of its own, found by the
// preview's own parser, that also ends a paragraph above it.
const directiveName = "::video";

function videoDirective(cx: BlockContext, line: Line): boolean {
  const video = parseVideoDirective(line.text);
  if (!video) return false;
  const start = cx.lineStart;
  const titleFrom = start + directiveName.length + 1;
  const titleTo = titleFrom + video.title.length;
  const addressFrom = titleTo + 2;
  const addressTo = addressFrom + video.address.length;
  const parts = [
    cx.elt("VideoName", start, start + directiveName.length),
    cx.elt("VideoMark", titleFrom - 1, titleFrom),
    ...(titleTo > titleFrom ? [cx.elt("VideoTitle", titleFrom, titleTo)] : []),
    cx.elt("VideoMark", titleTo, addressFrom),
    ...(addressTo > addressFrom ? [cx.elt("URL", addressFrom, addressTo)] : []),
    cx.elt("VideoMark", addressTo, addressTo + 1),
  ];
  cx.addElement(cx.elt("VideoDirective", start, start + line.text.length, parts));
  cx.nextLine();
  return true;
}

const videoDirectiveSyntax: MarkdownConfig = {
  defineNodes: [
    { name: "VideoDirective", block: true },
    { name: "VideoName", style: tags.keyword },
    { name: "VideoMark", style: tags.processingInstruction },
    { name: "VideoTitle", style: tags.labelName },
  ],
  parseBlock: [
    {
      name: "VideoDirective",
      parse: videoDirective,
      endLeaf: (_, line) => parseVideoDirective(line.text) !== undefined,
    },
  ],
};

// What the preview's markdown-it renders: CommonMark with tables, strikethrough and bare
// addresses made links (its linkify), HTML shown as written (it renders none), and the
// video directive. The language is built from the CommonMark one rather than through
// markdown(), which would bring the HTML, CSS and JavaScript grammars into the page for
// code it never parses.
const commonmark = commonmarkLanguage.parser as MarkdownParser;

export const markdownSyntax = new Language(
  commonmarkLanguage.data,
  reuseInLargeChunks(commonmark.configure([Table, Strikethrough, Autolink, videoDirectiveSyntax, { remove: ["HTMLBlock", "HTMLTag"] }])),
  [],
  "markdown",
);
