import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useThrottled } from "./useThrottled";

describe("useThrottled", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function follow(intervalMs: number) {
    const seen: string[] = [];
    const hook = renderHook(({ value }) => {
      const followed = useThrottled(value, intervalMs);
      if (seen.at(-1) !== followed) seen.push(followed);
      return followed;
    }, { initialProps: { value: "a" } });
    // A key every 150 ms.
    const type = (value: string) => {
      hook.rerender({ value });
      act(() => vi.advanceTimersByTime(150));
    };
    return { hook, seen, type };
  }

  it("takes the first change at once, gathers those that follow, and ends on the latest", () => {
    const { hook, seen, type } = follow(400);
    for (const value of ["b", "c", "d", "e", "f"]) type(value);
    // b at 0 ms; c, d at 150 and 300 wait for 400; e at 450 waits for 800; f comes at 600.
    expect(seen).toEqual(["a", "b", "d"]);
    act(() => vi.advanceTimersByTime(400));
    expect(hook.result.current).toBe("f");
    expect(seen).toEqual(["a", "b", "d", "f"]);
  });

  it("follows every change when the interval is nothing", () => {
    const { seen, type } = follow(0);
    for (const value of ["b", "c", "d"]) type(value);
    expect(seen).toEqual(["a", "b", "c", "d"]);
  });
});
