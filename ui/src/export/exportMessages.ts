export type { ExportRequest } from "./exportHtml";

// From the export worker: how far it got (0 to 1), then the file's HTML, or why it failed.
export type ExportMessage = { progress: number } | { html: string } | { failure: string };
