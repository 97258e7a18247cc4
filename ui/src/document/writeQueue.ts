// Runs the page's file writes one after another: the back end answers calls in any
// order, so two overlapping writes of one file could leave the older text on disk.
export interface WriteQueue {
  run<T>(write: () => Promise<T>): Promise<T>;
  // Settles once every write queued so far has been answered.
  idle(): Promise<void>;
}

export function createWriteQueue(): WriteQueue {
  let tail: Promise<void> = Promise.resolve();
  return {
    run(write) {
      const result = tail.then(write);
      tail = result.then(
        () => undefined,
        () => undefined,
      );
      return result;
    },
    idle: () => tail,
  };
}
