// The part of a worker that a render sent off the page's thread uses, the preview's and the
// export's alike, so that tests can stand in for one: it takes Request, answers Reply.
export interface RenderWorker<Request, Reply> {
  onmessage: ((event: MessageEvent<Reply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(request: Request): void;
  terminate(): void;
}

// From this length on a whole render goes to a worker; a shorter text renders on the page's
// thread in a few milliseconds, less than starting a worker costs.
export const longFromLength = 20_000;
