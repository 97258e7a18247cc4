// One change between two texts, in UTF-16 offsets: the old text's [from, toA) became the
// new text's [from, toB); everything before from and after toA/toB is the same in both.
// Several changes are described by the range that holds them all.
export interface TextEdit {
  from: number;
  toA: number;
  toB: number;
}

// The edit that turns before into after, found from their common start and end. O(n), but
// mostly whole runs of characters compared at once, which the engine does as memory
// compares, cheap beside parsing.
export function editBetween(before: string, after: string): TextEdit {
  const shorter = Math.min(before.length, after.length);
  const from = sameRun(shorter, (at, length) => before.substr(at, length) === after.substr(at, length));
  const same = sameRun(
    shorter - from,
    (at, length) => before.substr(before.length - at - length, length) === after.substr(after.length - at - length, length),
  );
  return { from, toA: before.length - same, toB: after.length - same };
}

// The length of the longest run up to limit for which same(0, length) holds, checked in
// chunks that shrink once one differs.
function sameRun(limit: number, same: (at: number, length: number) => boolean): number {
  let length = 0;
  for (let chunk = 1 << 16; chunk > 0; chunk >>= 1) {
    while (length + chunk <= limit && same(length, chunk)) length += chunk;
  }
  return length;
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
