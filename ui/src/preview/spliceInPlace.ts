// Puts added in place of array[at, at + removed), without passing a long list as
// arguments, which engines limit.
export function spliceInPlace<T>(array: T[], at: number, removed: number, added: readonly T[]) {
  if (added.length < 10_000) {
    array.splice(at, removed, ...added);
    return;
  }
  const tail = array.slice(at + removed);
  array.length = at;
  for (const item of added) array.push(item);
  for (const item of tail) array.push(item);
}
