// What an element shows: its HTML blocks and, for each block, the nodes it became.
export interface ShownBlocks {
  blocks: readonly string[];
  nodes: readonly (readonly Node[])[];
}

function parse(html: string): Node[] {
  const template = document.createElement("template");
  template.innerHTML = html;
  return [...template.content.childNodes];
}

// A renderer's block is one element, then the text node of the line break after it.
function nodesPerBlock(block: string): number {
  return block.endsWith("\n") ? 2 : 1;
}

// Makes element show next, keeping the nodes of the blocks at its start and end that are
// unchanged since shown and replacing only those between; onInserted receives the nodes
// to be put in anew just before they go in, while their pictures have not started loading.
export function replaceChangedBlocks(
  element: Element,
  shown: ShownBlocks,
  next: readonly string[],
  onInserted: (nodes: readonly Node[]) => void = () => {},
): ShownBlocks {
  const old = shown.blocks;
  let head = 0;
  while (head < old.length && head < next.length && old[head] === next[head]) head += 1;
  let tail = 0;
  while (tail < old.length - head && tail < next.length - head && old[old.length - 1 - tail] === next[next.length - 1 - tail]) {
    tail += 1;
  }
  if (head === old.length && head === next.length) return shown;

  const changed = next.slice(head, next.length - tail);
  const parsed = parse(changed.join(""));
  const expected = changed.reduce((sum, block) => sum + nodesPerBlock(block), 0);
  if (parsed.length !== expected) {
    // Not shaped as expected: show it whole, as one block.
    const all = parse(next.join(""));
    onInserted(all);
    element.replaceChildren(...all);
    return { blocks: [next.join("")], nodes: [[...element.childNodes]] };
  }

  const before = shown.nodes.slice(old.length - tail)[0]?.[0] ?? null;
  for (const nodes of shown.nodes.slice(head, old.length - tail)) {
    for (const node of nodes) element.removeChild(node);
  }
  const fragment = document.createDocumentFragment();
  fragment.append(...parsed);
  onInserted(parsed);
  element.insertBefore(fragment, before);

  const changedNodes: Node[][] = [];
  let at = 0;
  for (const block of changed) {
    const count = nodesPerBlock(block);
    changedNodes.push(parsed.slice(at, at + count));
    at += count;
  }
  return {
    blocks: next,
    nodes: [...shown.nodes.slice(0, head), ...changedNodes, ...shown.nodes.slice(old.length - tail)],
  };
}
