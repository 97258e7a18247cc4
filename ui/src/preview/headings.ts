// The document's headings, read from the preview's top-level blocks: the renderer has
// already parsed the text, so a long document's list costs a look at each block's first
// characters, not a parse of its own.

export interface Heading {
  level: number;
  // The heading as the preview shows it, without markup.
  text: string;
  // The source line it starts on (from 0), and its block's place in the preview.
  line: number;
  block: number;
}

const headingBlock = /^<h([1-6])>([\s\S]*)<\/h\1>\s*$/;

// The renderer escapes only these four in text and attributes (raw HTML is off), and
// writes every other character as itself.
const entities: Record<string, string> = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"' };

function textOf(html: string): string {
  return html
    .replace(/<img [^>]*?alt="([^"]*)"[^>]*>/g, "$1")
    .replace(/<[^>]*>/g, "")
    .replace(/&(?:amp|lt|gt|quot);/g, (entity) => entities[entity])
    .replace(/\s+/g, " ")
    .trim();
}

/** The headings among blocks, whose block i starts on source line lines[i]. */
export function headingsOf(blocks: readonly string[], lines: readonly number[]): Heading[] {
  const headings: Heading[] = [];
  for (let block = 0; block < blocks.length; block += 1) {
    const html = blocks[block];
    if (html.charCodeAt(0) !== 60 /* < */ || html.charCodeAt(1) !== 104 /* h */) continue;
    const match = headingBlock.exec(html);
    if (match) headings.push({ level: Number(match[1]), text: textOf(match[2]), line: lines[block] ?? 0, block });
  }
  return headings;
}

/** The headings whose text holds every word of query, in any letter case. */
export function filterHeadings(headings: readonly Heading[], query: string): readonly Heading[] {
  const words = query.toLocaleLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return headings;
  return headings.filter((heading) => {
    const text = heading.text.toLocaleLowerCase();
    return words.every((word) => text.includes(word));
  });
}

/** The shallowest level among headings, which the list shows without indent. */
export function shallowestLevel(headings: readonly Heading[]): number {
  return headings.reduce((least, heading) => Math.min(least, heading.level), 6);
}
