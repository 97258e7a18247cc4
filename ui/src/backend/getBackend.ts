import "./bridgeGlobals";
import type { Backend } from "./documentRecord";
import { offlineBackend } from "./offlineBackend";

// Looked up on every call: the shell may bind the back end after the page's script ran.
export function getBackend(): Backend {
  return window.bridge?.app?.App ?? offlineBackend;
}
