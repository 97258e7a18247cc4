import { escapeHtml } from "./escapeHtml";
import { localMediaAddress, type MediaPlace, writtenAddressAttribute } from "./mediaAddress";
import { markdownRenderer } from "./markdownRenderer";
import type { VideoDirective } from "../text/videoDirectiveSyntax";

export function videoPlaceholder(index: number): string {
  return `@@QUILLION_VIDEO_${index}@@`;
}

// A local address plays from the shell's media path; any other is written as typed when a
// link could have it (not "javascript:", say), and a video with any other plays nothing.
export function videoFigure({ title, address }: VideoDirective, media?: MediaPlace): string {
  const normalized = markdownRenderer.normalizeLink(address);
  const local = localMediaAddress(normalized, media);
  const played = local ?? (markdownRenderer.validateLink(normalized) ? address : undefined);
  const source = played === undefined ? "" : ` src="${escapeHtml(played)}"`;
  const written = local === undefined || media?.final ? "" : ` ${writtenAddressAttribute}="${escapeHtml(address)}"`;
  return (
    `<figure class="videoEmbed"><video controls preload="metadata"${source}${written}></video>` +
    `<figcaption>${escapeHtml(title) || "Video"}</figcaption></figure>`
  );
}
