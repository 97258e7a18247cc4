import { useEffect, useRef, useState } from "react";

// The value, following changes at most once per intervalMs: the first change after a quiet
// spell at once, later ones together at the end of the interval. The latest value always
// arrives.
export function useThrottled<T>(value: T, intervalMs: number): T {
  const [followed, setFollowed] = useState(value);
  const lastChange = useRef(-Infinity);
  useEffect(() => {
    if (value === followed) return;
    const take = () => {
      lastChange.current = performance.now();
      setFollowed(value);
    };
    const wait = lastChange.current + intervalMs - performance.now();
    if (wait <= 0) {
      take();
      return;
    }
    const timer = setTimeout(take, wait);
    return () => clearTimeout(timer);
  }, [value, followed, intervalMs]);
  return followed;
}
