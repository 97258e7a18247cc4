import type { Heading } from "./headings";

// The preview gives its headings no identifiers, so a link to "#getting-started" is matched
// to a heading by the name other Markdown tools give one: its text in lower case, without
// punctuation, spaces as hyphens, and "-1", "-2"… after the second and later of one name.
function anchorName(text: string): string {
  return text
    .trim()
    .toLocaleLowerCase()
    .replace(/[^\p{L}\p{M}\p{N}\p{Pc} -]/gu, "")
    .replace(/ /g, "-");
}

/** The heading a link's decoded fragment names: by its anchor name, else by its very text
 *  in any letter case; undefined when none has it. */
export function headingOfFragment(headings: readonly Heading[], fragment: string): Heading | undefined {
  const wanted = fragment.toLocaleLowerCase();
  const seen = new Map<string, number>();
  for (const heading of headings) {
    const name = anchorName(heading.text);
    const count = seen.get(name) ?? 0;
    seen.set(name, count + 1);
    if ((count === 0 ? name : `${name}-${count}`) === wanted) return heading;
  }
  return headings.find((heading) => heading.text.toLocaleLowerCase() === wanted);
}
