const markdownExtension = /\.(md|markdown|mdown|mkd)$/i;

export function hasMarkdownExtension(name: string): boolean {
  return markdownExtension.test(name);
}

// Removes one Markdown extension, so "notes.md.md" becomes "notes.md".
export function withoutMarkdownExtension(name: string): string {
  return name.replace(markdownExtension, "");
}
