import { getBackend } from "./getBackend";
import type { Backend } from "./documentRecord";

// Calls one operation on the back end of this moment; a method that throws instead of
// rejecting still ends up as a rejection, which callers show as the notice.
export function callBackend<T>(call: (backend: Backend) => Promise<T>): Promise<T> {
  return new Promise<T>((resolve) => resolve(call(getBackend())));
}
