// One change between two texts, in UTF-16 offsets: the old text's [from, toA) became the
// new text's [from, toB); everything before from and after toA/toB is the same in both.
// Several changes are described by the range that holds them all.
export interface TextEdit {
  from: number;
  toA: number;
  toB: number;
}

// The edit that turns before into after, found from their common start and end. O(n), but
// a plain comparison of characters, cheap beside parsing.
export function editBetween(before: string, after: string): TextEdit {
  const shorter = Math.min(before.length, after.length);
  let from = 0;
  while (from < shorter && before.charCodeAt(from) === after.charCodeAt(from)) from += 1;
  let same = 0;
  while (
    same < shorter - from &&
    before.charCodeAt(before.length - 1 - same) === after.charCodeAt(after.length - 1 - same)
  ) {
    same += 1;
  }
  return { from, toA: before.length - same, toB: after.length - same };
}

// The single edit that does first and then second, where second applies to the text of
// length middleLength that first produced. The unchanged start and end of the whole are
// the shorter of the two steps' unchanged starts and ends.
export function composeEdits(first: TextEdit, second: TextEdit, middleLength: number): TextEdit {
  const from = Math.min(first.from, second.from);
  const sameEnd = Math.min(middleLength - first.toB, middleLength - second.toA);
  const beforeLength = middleLength - first.toB + first.toA;
  const afterLength = middleLength - second.toA + second.toB;
  return { from, toA: beforeLength - sameEnd, toB: afterLength - sameEnd };
}
