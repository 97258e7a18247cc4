import { escapeHtml } from "./escapeHtml";

// "::video[title](address)" on a line of its own, trailing white space allowed: the title
// ends at the first "](", the address at the last ")".
const directive = /^::video\[(.*?)\]\((.*)\)\s*$/s;

export interface VideoDirective {
  title: string;
  address: string;
}

export function parseVideoDirective(line: string): VideoDirective | undefined {
  const match = directive.exec(line);
  return match ? { title: match[1], address: match[2] } : undefined;
}

export function videoPlaceholder(index: number): string {
  return `@@QUILLION_VIDEO_${index}@@`;
}

export function videoFigure({ title, address }: VideoDirective): string {
  return (
    `<figure class="videoEmbed"><video controls preload="metadata" src="${escapeHtml(address)}"></video>` +
    `<figcaption>${escapeHtml(title) || "Video"}</figcaption></figure>`
  );
}
