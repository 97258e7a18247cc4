// A domain reserved for documentation examples, so a forgotten placeholder never points
// at someone's real site.
export const placeholderAddress = "https://example.com";

export const bold = ["**", "**", "bold text"] as const;
export const italic = ["_", "_", "italic text"] as const;
export const strikethrough = ["~~", "~~", "deleted text"] as const;
export const inlineCode = ["`", "`", "code"] as const;
export const codeBlock = ["```\n", "\n```", "code"] as const;
export const link = ["[", `](${placeholderAddress})`, "link text"] as const;

export const tableSnippet =
  "\n| Column | Column | Column |\n| --- | --- | --- |\n| Value | Value | Value |\n";
// Selects the first "Column".
export const tableSelection = [3, 6] as const;
export const ruleSnippet = "\n---\n";
export const checklistSnippet = "\n- [ ] Task one\n- [ ] Task two\n";
export const referenceLinkSnippet = `\n[ref-name]: ${placeholderAddress} "Optional title"\n`;
export const calloutSnippet = "\n> **Note:** Write your note here.\n";

export function imageSnippet(altText: string, address: string): string {
  return `![${altText}](${address})`;
}

export function videoSnippet(title: string, address: string): string {
  return `\n::video[${title}](${address})\n`;
}

// The heading selector's value "" or "1".."6" as a line prefix; "" for no heading.
export function headingPrefix(level: string): string {
  const count = Number(level);
  return level && count > 0 ? `${"#".repeat(count)} ` : "";
}
