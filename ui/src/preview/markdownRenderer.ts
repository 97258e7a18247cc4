import MarkdownIt from "markdown-it";

// The one renderer of the page, built once when the script loads. Raw HTML stays text:
// a document must not be able to put its own markup or scripts into the page.
export const markdownRenderer = new MarkdownIt("default", {
  html: false,
  linkify: true,
  typographer: true,
  breaks: false,
});
