import { useEffect, useRef, useState } from "react";
import { afterNextFrame } from "./afterNextFrame";

// The value, following changes at most once per intervalMs: the first change after a quiet
// spell in the next frame, later ones together at the end of the interval. The latest value
// always arrives. With an interval of 0 every change is taken at once.
// Even the first change waits for the frame after the key's own, so that the key's frame
// paints the key's few pixels alone and reaches the screen as soon as it can.
export function useThrottled<T>(value: T, intervalMs: number): T {
  const [followed, setFollowed] = useState(value);
  const lastChange = useRef(-Infinity);
  useEffect(() => {
    if (value === followed) return;
    const take = () => {
      lastChange.current = performance.now();
      setFollowed(value);
    };
    if (intervalMs === 0) {
      take();
      return;
    }
    const wait = lastChange.current + intervalMs - performance.now();
    if (wait > 0) {
      const timer = setTimeout(take, wait);
      return () => clearTimeout(timer);
    }
    return afterNextFrame(take);
  }, [value, followed, intervalMs]);
  return followed;
}
