import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { afterNextFrame } from "./afterNextFrame";

describe("afterNextFrame", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([1, 2, 3])("runs after %i frames have been drawn, not in a frame's own callback", (frames) => {
    const ran = vi.fn();
    afterNextFrame(ran, frames);
    for (let frame = 0; frame < frames; frame += 1) {
      vi.advanceTimersToNextFrame();
      expect(ran).not.toHaveBeenCalled();
    }
    vi.advanceTimersByTime(1);
    expect(ran).toHaveBeenCalledOnce();
  });

  it("runs nothing once cancelled, between frames or after the last", () => {
    for (const framesBeforeCancel of [0, 1, 2]) {
      const ran = vi.fn();
      const cancel = afterNextFrame(ran, 2);
      for (let frame = 0; frame < framesBeforeCancel; frame += 1) vi.advanceTimersToNextFrame();
      cancel();
      vi.advanceTimersByTime(100);
      expect(ran).not.toHaveBeenCalled();
    }
  });
});
