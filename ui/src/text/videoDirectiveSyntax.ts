// "::video[title](address)" on a line of its own, trailing white space allowed: the title
// ends at the first "](", the address at the last ")". The editor styles it and the
// preview shows it as a video, so both read it here.
const directive = /^::video\[(.*?)\]\((.*)\)\s*$/s;

export interface VideoDirective {
  title: string;
  address: string;
}

export function parseVideoDirective(line: string): VideoDirective | undefined {
  const match = directive.exec(line);
  return match ? { title: match[1], address: match[2] } : undefined;
}
