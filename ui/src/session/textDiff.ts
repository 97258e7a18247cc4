// How one text differs from another: the two share `prefix` leading and `suffix` trailing
// code units, and `middle` replaces what lies between. The middle is held as a copy of
// its code units, because a substring may keep the whole text it was cut from alive.
export interface TextDiff {
  readonly prefix: number;
  readonly suffix: number;
  readonly middle: Uint16Array;
}

// Compared a block at a time: the engine compares a block natively, far faster than a
// loop over single code units.
const block = 4096;

function commonPrefix(a: string, b: string, limit: number): number {
  let length = 0;
  while (length + block <= limit && a.slice(length, length + block) === b.slice(length, length + block)) {
    length += block;
  }
  while (length < limit && a.charCodeAt(length) === b.charCodeAt(length)) length += 1;
  return length;
}

function commonSuffix(a: string, b: string, limit: number): number {
  let length = 0;
  while (
    length + block <= limit &&
    a.slice(a.length - length - block, a.length - length) === b.slice(b.length - length - block, b.length - length)
  ) {
    length += block;
  }
  while (length < limit && a.charCodeAt(a.length - 1 - length) === b.charCodeAt(b.length - 1 - length)) length += 1;
  return length;
}

// The diff that turns base into target.
export function diffTexts(base: string, target: string): TextDiff {
  const prefix = commonPrefix(base, target, Math.min(base.length, target.length));
  const suffix = commonSuffix(base, target, Math.min(base.length, target.length) - prefix);
  const middle = new Uint16Array(target.length - prefix - suffix);
  for (let i = 0; i < middle.length; i += 1) middle[i] = target.charCodeAt(prefix + i);
  return { prefix, suffix, middle };
}

// Rebuilt as one new string, so that the result does not keep base alive through slices.
export function applyTextDiff(base: string, { prefix, suffix, middle }: TextDiff): string {
  const parts = [base.slice(0, prefix)];
  const chunk = 8192;
  for (let at = 0; at < middle.length; at += chunk) {
    parts.push(String.fromCharCode(...middle.subarray(at, at + chunk)));
  }
  parts.push(base.slice(base.length - suffix));
  return parts.join("");
}
