import { lastPathSegment } from "./pathSegments";

export function fileNameFromPath(path: string): string {
  return (path && lastPathSegment(path)) || "Untitled.md";
}
