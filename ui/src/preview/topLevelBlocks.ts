// The elements the renderer writes without a closing tag.
const voidElements = new Set(["hr", "br", "img", "input"]);

// Cuts the renderer's HTML into its top-level blocks, each with the line break written
// after it, so that joined again they give the HTML back. It relies on what the renderer
// writes: raw HTML is off and every text and attribute is escaped, so each "<" opens a tag.
export function topLevelBlocks(html: string): string[] {
  const blocks: string[] = [];
  let start = 0;
  let depth = 0;
  for (let open = html.indexOf("<"); open >= 0; ) {
    const close = html.indexOf(">", open);
    if (close < 0) break;
    if (html[open + 1] === "/") {
      depth -= 1;
    } else {
      const name = /^[a-z0-9]+/i.exec(html.slice(open + 1, open + 12))?.[0].toLowerCase() ?? "";
      if (!voidElements.has(name)) depth += 1;
    }
    let next = close + 1;
    if (depth === 0) {
      if (html[next] === "\n") next += 1;
      blocks.push(html.slice(start, next));
      start = next;
    }
    open = html.indexOf("<", next);
  }
  if (start < html.length) blocks.push(html.slice(start));
  return blocks;
}
