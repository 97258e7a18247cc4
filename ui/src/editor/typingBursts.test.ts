import { EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { burstGapMs, noteTyping, typedInBurst } from "./typingBursts";

describe("typing bursts", () => {
  it("marks the texts of keys typed or deleted soon after the one before", () => {
    let state = EditorState.create({ doc: "" });
    const steps: [string | undefined, number, boolean][] = [
      ["input.type", 10_000, false],
      ["input.type", 10_100, true],
      ["delete.backward", 10_200, true],
      ["input.type", 10_200 + burstGapMs, false],
      ["input.type", 10_600, true],
      // A paste, a command or an undo is no key, and does not end a burst either.
      ["input.paste", 10_650, false],
      [undefined, 10_700, false],
      ["undo", 10_750, false],
      ["input.type", 10_800, true],
    ];
    const marked = steps.map(([userEvent, at]) => {
      const transaction = state.update({
        changes: userEvent?.startsWith("delete") ? { from: 0, to: 1 } : { from: 0, insert: "x" },
        userEvent,
      });
      state = transaction.state;
      noteTyping(transaction, at);
      return typedInBurst(transaction.newDoc);
    });
    expect(marked).toEqual(steps.map(([, , inBurst]) => inBurst));
  });
});
