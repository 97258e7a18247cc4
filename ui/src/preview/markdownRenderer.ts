import MarkdownIt from "markdown-it";
import parseImage from "markdown-it/lib/rules_inline/image.mjs";
import taskLists from "markdown-it-task-lists";
import { type FootnoteEnv, addFootnotes } from "./footnotes";
import { localMediaAddress, type MediaPlace, writtenAddressAttribute } from "./mediaAddress";

// What a render knows besides the text: where local pictures are served and the document's
// folder; without it, image addresses stay as written.
export interface PreviewEnv extends FootnoteEnv {
  media?: MediaPlace;
  references?: object;
}

// The one renderer of the page, built once when the script loads. Raw HTML stays text:
// a document must not be able to put its own markup or scripts into the page.
export const markdownRenderer = new MarkdownIt("default", {
  html: false,
  linkify: true,
  typographer: true,
  breaks: false,
});

// Task list items get a check box, shown and not ticked from the preview; footnotes their
// numbered references and the notes at the end.
markdownRenderer.use(taskLists);
addFootnotes(markdownRenderer);

// A picture may name a local file by a file: address where the shell serves local media;
// links keep refusing them, and so do images everywhere else.
const validateLink = markdownRenderer.validateLink.bind(markdownRenderer);
let parsingLocalImage = false;
markdownRenderer.validateLink = (url) => (parsingLocalImage && /^file:/i.test(url.trim())) || validateLink(url);
markdownRenderer.inline.ruler.at("image", (state, silent) => {
  // An image's label is parsed inside it and may hold images of its own.
  const outer = parsingLocalImage;
  parsingLocalImage = Boolean((state.env as PreviewEnv | undefined)?.media);
  try {
    return parseImage(state, silent);
  } finally {
    parsingLocalImage = outer;
  }
});

// Local pictures load from the shell's media path; every other address is left as it is.
// The address as written stays beside it, for what is copied out of the preview.
const renderImage = markdownRenderer.renderer.rules.image!;
markdownRenderer.renderer.rules.image = (tokens, index, options, env: PreviewEnv | undefined, self) => {
  const token = tokens[index];
  const written = token.attrGet("src") ?? "";
  const local = localMediaAddress(written, env?.media);
  if (local !== undefined) {
    token.attrSet("src", local);
    if (!env?.media?.final) token.attrSet(writtenAddressAttribute, written);
  }
  return renderImage(tokens, index, options, env, self);
};
