import type { Backend } from "./documentRecord";

export type Unsubscribe = () => void;

/** What the page did with the unsaved edits when its document left (a close, or another
 *  document taking its place): where they were kept and the notice saying so, or why they
 *  could not be kept. Empty when nothing was unsaved. */
export interface CloseReport {
  kept?: string;
  notice?: string;
  lost?: string;
}

export interface BridgeEvents {
  subscribe(name: string, handler: (...payload: unknown[]) => void): Unsubscribe;
}

// Installed by the desktop shell before the page's script runs; absent in a plain browser.
declare global {
  interface Window {
    bridge?: { app?: { App?: Backend }; mediaBase?: string };
    bridgeEvents?: Partial<BridgeEvents>;
    // Called by the desktop shell when the window is asked to close; says what it kept
    // where, or what it could not keep, so that the shell can tell the user.
    quillionBeforeClose?: () => Promise<CloseReport>;
    // Called by the desktop shell at the start of a close, before the hook above: the edits
    // no file holds yet, as they would be written. The shell keeps them itself when the hook
    // has not answered in time (a disk that stopped answering).
    quillionUnsavedAtClose?: () => { name: string; text: string } | null;
  }
}

// Where the desktop shell serves the document's local pictures and videos; absent in a
// plain browser, where their addresses stay as written.
export function mediaBase(): string | undefined {
  const base = typeof window === "undefined" ? undefined : window.bridge?.mediaBase;
  return typeof base === "string" && base ? base : undefined;
}
