import type { Text } from "@codemirror/state";

// Where the start-up decision stands. Until it is made no draft may be written, or the
// welcome document would replace a stored draft that is about to be restored.
export type StartupState =
  | { phase: "pending" }
  | { phase: "decided" }
  // The start-up call failed, so the stored draft was not restored: it is kept until
  // the user changes the document that was current then.
  | { phase: "failed"; kept: { id: number; name: string; content: Text } };
