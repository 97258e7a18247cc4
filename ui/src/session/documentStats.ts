// The white space of the word count, spelled out so that it stays this fixed set rather
// than following whatever a newer Unicode version adds to \s.
const whiteSpace =
  "\\u0020\\t\\n\\r\\u000b\\f\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000\\ufeff";

export const whiteSpaceRun = new RegExp(`[${whiteSpace}]+`, "g");
const word = new RegExp(`[^${whiteSpace}]+`, "g");

export function documentStats(text: string): string {
  const words = text.match(word)?.length ?? 0;
  const lines = text.split("\n").length;
  return `${words} words / ${lines} lines`;
}
