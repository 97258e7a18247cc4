// The editor's text area reports every line break as a line feed, so the page holds
// line feeds only and puts a file's CR LF breaks back whenever it writes the text out.
export type LineBreak = "\n" | "\r\n";

// The form of a text's first line break decides; a lone carriage return counts as a
// line feed, as the text area reads it that way too.
export function detectLineBreak(text: string): LineBreak {
  const first = text.search(/\r\n|\r|\n/);
  return first >= 0 && text.startsWith("\r\n", first) ? "\r\n" : "\n";
}

export function toEditorText(text: string): string {
  return text.replace(/\r\n?/g, "\n");
}

export function toFileText(editorText: string, lineBreak: LineBreak): string {
  return lineBreak === "\n" ? editorText : editorText.replace(/\n/g, lineBreak);
}
