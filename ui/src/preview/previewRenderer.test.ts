// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { createPreviewRenderer, renderBlocks, type PreviewWorker } from "./previewRenderer";

// A worker that answers only when told to, so a test decides what is in flight.
function fakeWorker() {
  const sent: PreviewRequest[] = [];
  const worker: PreviewWorker & { terminated: boolean } = {
    onmessage: null,
    onerror: null,
    terminated: false,
    postMessage: (request) => sent.push(request),
    terminate: () => {
      worker.terminated = true;
    },
  };
  const answer = (request: PreviewRequest) =>
    worker.onmessage?.({ data: { id: request.id, blocks: renderBlocks(request.text) } } as MessageEvent<PreviewResult>);
  return { worker, sent, answer };
}

function setUp() {
  const fake = fakeWorker();
  const shown: string[] = [];
  const renderer = createPreviewRenderer((blocks) => shown.push(blocks.join("")), () => fake.worker);
  return { ...fake, shown, renderer };
}

describe("createPreviewRenderer", () => {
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

  it("renders on the page's thread once the worker fails, from the newest text", () => {
    const { worker, sent, shown, renderer } = setUp();
    renderer.request("a");
    renderer.request("b");
    worker.onerror?.({} as ErrorEvent);
    expect(worker.terminated).toBe(true);
    expect(shown).toEqual(["<p>b</p>\n"]);
    renderer.request("c");
    expect(shown).toEqual(["<p>b</p>\n", "<p>c</p>\n"]);
    expect(sent).toHaveLength(1);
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
    const { worker, sent, answer, shown, renderer } = setUp();
    renderer.request("a");
    renderer.dispose();
    answer(sent[0]);
    expect(shown).toEqual([]);
    expect(worker.terminated).toBe(true);
  });
});
