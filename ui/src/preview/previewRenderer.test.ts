// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { createPreviewRenderer, renderBlocks, type PreviewWorker } from "./previewRenderer";

type FakeWorker = PreviewWorker & { terminated: boolean };

// Workers that answer only when told to, so a test decides what is in flight. Each start
// makes a new one; every request remembers the worker it went to.
function setUp() {
  const workers: FakeWorker[] = [];
  const sent: PreviewRequest[] = [];
  const receivers = new Map<PreviewRequest, FakeWorker>();
  const startWorker = () => {
    const worker: FakeWorker = {
      onmessage: null,
      onerror: null,
      terminated: false,
      postMessage: (request) => {
        sent.push(request);
        receivers.set(request, worker);
      },
      terminate: () => {
        worker.terminated = true;
      },
    };
    workers.push(worker);
    return worker;
  };
  const answer = (request: PreviewRequest) =>
    receivers
      .get(request)
      ?.onmessage?.({ data: { id: request.id, blocks: renderBlocks(request.text) } } as MessageEvent<PreviewResult>);
  const shown: string[] = [];
  const renderer = createPreviewRenderer((blocks) => shown.push(blocks.join("")), startWorker, idleLifetimeMs);
  return { workers, sent, answer, shown, renderer };
}

const idleLifetimeMs = 2000;

describe("createPreviewRenderer", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("renders a text in the worker and shows its result", () => {
    const { sent, answer, shown, renderer } = setUp();
    renderer.request("# a");
    expect(sent.map((request) => request.text)).toEqual(["# a"]);
    answer(sent[0]);
    expect(shown).toEqual(["<h1>a</h1>\n"]);
  });

  it("sends only the newest of the texts asked for during a render, and drops the stale result", () => {
    const { sent, answer, shown, renderer } = setUp();
    renderer.request("a");
    renderer.request("b");
    renderer.request("c");
    expect(sent.map((request) => request.text)).toEqual(["a"]);
    answer(sent[0]);
    expect(shown).toEqual([]);
    expect(sent.map((request) => request.text)).toEqual(["a", "c"]);
    answer(sent[1]);
    expect(shown).toEqual(["<p>c</p>\n"]);
  });

  it("keeps the worker for texts that come while it is in use or briefly idle", () => {
    const { workers, sent, answer, renderer } = setUp();
    renderer.request("a");
    renderer.request("b");
    answer(sent[0]);
    answer(sent[1]);
    vi.advanceTimersByTime(idleLifetimeMs - 1);
    renderer.request("c");
    answer(sent[2]);
    vi.advanceTimersByTime(idleLifetimeMs - 1);
    expect(workers).toHaveLength(1);
    expect(workers[0].terminated).toBe(false);
  });

  it("ends the worker once the preview has been idle a while, and starts another for the next text", () => {
    const { workers, sent, answer, shown, renderer } = setUp();
    renderer.request("a");
    answer(sent[0]);
    vi.advanceTimersByTime(idleLifetimeMs);
    expect(workers[0].terminated).toBe(true);
    renderer.request("b");
    expect(workers).toHaveLength(2);
    answer(sent[1]);
    expect(shown).toEqual(["<p>a</p>\n", "<p>b</p>\n"]);
  });

  it("renders on the page's thread once the worker fails, from the newest text", () => {
    const { workers, sent, shown, renderer } = setUp();
    renderer.request("a");
    renderer.request("b");
    const [worker] = workers;
    worker.onerror?.({} as ErrorEvent);
    expect(worker.terminated).toBe(true);
    expect(shown).toEqual(["<p>b</p>\n"]);
    renderer.request("c");
    expect(shown).toEqual(["<p>b</p>\n", "<p>c</p>\n"]);
    expect(sent).toHaveLength(1);
    expect(workers).toHaveLength(1);
  });

  it("renders on the page's thread when no worker can start", () => {
    const shown: string[] = [];
    const renderer = createPreviewRenderer((blocks) => shown.push(blocks.join("")), () => {
      throw new Error("no workers here");
    });
    renderer.request("*x*");
    expect(shown).toEqual(["<p><em>x</em></p>\n"]);
  });

  it("shows nothing after it is disposed", () => {
    const { workers, sent, answer, shown, renderer } = setUp();
    renderer.request("a");
    renderer.dispose();
    answer(sent[0]);
    expect(shown).toEqual([]);
    expect(workers[0].terminated).toBe(true);
  });
});
