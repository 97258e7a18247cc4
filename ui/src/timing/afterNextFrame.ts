// Runs callback once the next frame (or the next few) has been drawn: from a task the last
// frame's own callback queues, so that what the frames show reaches the screen first. Gives
// the cancel. Where there are no frames (a page without rendering), after the present task.
export function afterNextFrame(callback: () => void, frames = 1): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  if (typeof requestAnimationFrame !== "function") {
    timer = setTimeout(callback, 0);
    return () => clearTimeout(timer);
  }
  let frame = 0;
  const onFrame = (left: number) => {
    if (left > 1) frame = requestAnimationFrame(() => onFrame(left - 1));
    else timer = setTimeout(callback, 0);
  };
  frame = requestAnimationFrame(() => onFrame(frames));
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}
