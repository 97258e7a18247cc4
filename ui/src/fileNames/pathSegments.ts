// The text after the last "\" or "/" of a path; "" for a path ending in a separator.
export function lastPathSegment(path: string): string {
  const pieces = path.split(/[\\/]/);
  return pieces[pieces.length - 1];
}
