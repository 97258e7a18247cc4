import type { Backend } from "./documentRecord";

export type Unsubscribe = () => void;

export interface BridgeEvents {
  subscribe(name: string, handler: (...payload: unknown[]) => void): Unsubscribe;
}

// Installed by the desktop shell before the page's script runs; absent in a plain browser.
declare global {
  interface Window {
    bridge?: { app?: { App?: Backend } };
    bridgeEvents?: Partial<BridgeEvents>;
    // Called by the desktop shell when the window is asked to close.
    quillionBeforeClose?: () => Promise<void>;
  }
}
