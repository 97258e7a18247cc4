// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { createPreviewRenderer, renderBlocks, type PreviewWorker } from "./previewRenderer";
import { createPreviewService } from "./previewService";

type FakeWorker = PreviewWorker & { terminated: boolean; handle: (request: PreviewRequest) => void };

// Workers that run the real worker's code in process, but only when told to, so a test
// decides what is in flight. Each start makes a new one; every request remembers the
// worker it went to.
function setUp(holdFromLength = 1000) {
  const workers: FakeWorker[] = [];
  const sent: PreviewRequest[] = [];
  const receivers = new Map<PreviewRequest, FakeWorker>();
  const startWorker = () => {
    const worker: FakeWorker = {
      onmessage: null,
      onerror: null,
      terminated: false,
      handle: createPreviewService((data) => worker.onmessage?.({ data } as MessageEvent<PreviewResult>)),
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
  const answer = (request: PreviewRequest) => receivers.get(request)?.handle(request);
  const shown: string[][] = [];
  const renderer = createPreviewRenderer((blocks) => shown.push([...blocks]), { startWorker, idleLifetimeMs, holdFromLength });
  const shownHtml = () => shown.map((blocks) => blocks.join(""));
  return { workers, sent, answer, shown, shownHtml, renderer };
}

const idleLifetimeMs = 2000;
const paragraphs = (count: number, word = "Paragraph") => Array.from({ length: count }, (_, index) => `${word} ${index}`).join("\n\n");

describe("createPreviewRenderer", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("renders a text in the worker and shows its result", () => {
    const { sent, answer, shownHtml, renderer } = setUp();
    renderer.request("# a");
    expect(sent).toEqual([{ id: 1, text: "# a", screenFirst: true }]);
    answer(sent[0]);
    expect(shownHtml()).toEqual(["<h1>a</h1>\n"]);
  });

  it("sends only the newest of the texts asked for during a render, as its edit, and drops the stale result", () => {
    const { sent, answer, shownHtml, renderer } = setUp();
    renderer.request("a");
    renderer.request("b");
    renderer.request("c");
    expect(sent).toHaveLength(1);
    answer(sent[0]);
    expect(shownHtml()).toEqual([]);
    expect(sent[1]).toEqual({ id: 2, edit: { from: 0, toA: 1, toB: 1 }, inserted: "c" });
    answer(sent[1]);
    expect(shownHtml()).toEqual(["<p>c</p>\n"]);
  });

  it("sends the edits callers name, composed into one while the worker is busy", () => {
    const { sent, answer, shownHtml, renderer } = setUp();
    renderer.request("one\n\ntwo\n\nthree");
    renderer.request("one\n\ntwo!\n\nthree", { from: 8, toA: 8, toB: 9 });
    renderer.request("ONE\n\ntwo!\n\nthree", { from: 0, toA: 3, toB: 3 });
    answer(sent[0]);
    expect(sent[1]).toEqual({ id: 2, edit: { from: 0, toA: 8, toB: 9 }, inserted: "ONE\n\ntwo!" });
    answer(sent[1]);
    expect(shownHtml()).toEqual(["<p>ONE</p>\n<p>two!</p>\n<p>three</p>\n"]);
  });

  it("answers an edit with the blocks it changed, keeping the others' HTML as shown", () => {
    const { sent, answer, shown, renderer } = setUp();
    renderer.request(paragraphs(5));
    answer(sent[0]);
    const text = paragraphs(5).replace("Paragraph 2", "Paragraph two");
    renderer.request(text);
    answer(sent[1]);
    expect(shown[1]).toEqual(renderBlocks(text));
    expect(shown[1].filter((block, index) => block === shown[0][index])).toHaveLength(4);
  });

  it("shows a long document's first blocks before the rest, then all of it", () => {
    const { sent, answer, shown, renderer } = setUp();
    const text = paragraphs(400);
    renderer.request(text);
    answer(sent[0]);
    expect(shown.length).toBeGreaterThan(2);
    expect(shown[0].length).toBeLessThan(100);
    expect(shown[0]).toEqual(renderBlocks(text).slice(0, shown[0].length));
    expect(shown.at(-1)).toEqual(renderBlocks(text));
  });

  it("shows a document opened its first screen at once and has the worker render it whole, even over a text it holds", () => {
    const { sent, answer, shown, renderer } = setUp(100_000);
    renderer.request("# Welcome\n\nStart writing.");
    answer(sent[0]);
    const opened = paragraphs(2000);
    renderer.request(opened);
    const whole = renderBlocks(opened);
    expect(shown.at(-1)!.length).toBeLessThan(100);
    expect(shown.at(-1)).toEqual(whole.slice(0, shown.at(-1)!.length));
    // The worker gets the text once the first screen is drawn.
    expect(sent).toHaveLength(1);
    vi.runOnlyPendingTimers();
    expect(sent[1]).toMatchObject({ text: opened, screenFirst: true });
    answer(sent[1]);
    expect(shown.at(-1)).toEqual(whole);
  });

  it("does not wait for the render of a document when another is opened", () => {
    const { workers, sent, answer, shown, renderer } = setUp(100_000);
    renderer.request(paragraphs(2000, "First"));
    vi.runOnlyPendingTimers();
    const second = paragraphs(2000, "Second");
    renderer.request(second);
    expect(workers[0].terminated).toBe(true);
    vi.runOnlyPendingTimers();
    expect(sent[1]).toMatchObject({ text: second, screenFirst: true });
    answer(sent[0]);
    expect(shown.at(-1)![0]).toBe("<p>Second 0</p>\n");
    answer(sent[1]);
    expect(shown.at(-1)).toEqual(renderBlocks(second));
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

  it("ends the worker of a short text once the preview has been idle a while, and starts another for the next text", () => {
    const { workers, sent, answer, shownHtml, renderer } = setUp();
    renderer.request("a\n\nb");
    answer(sent[0]);
    vi.advanceTimersByTime(idleLifetimeMs);
    expect(workers[0].terminated).toBe(true);
    renderer.request("a\n\nbb");
    expect(workers).toHaveLength(2);
    // The new worker gets the whole text, shown at once since little of it changed.
    expect(sent[1]).toEqual({ id: 2, text: "a\n\nbb", screenFirst: false });
    answer(sent[1]);
    expect(shownHtml()).toEqual(["<p>a</p>\n<p>b</p>\n", "<p>a</p>\n<p>bb</p>\n"]);
  });

  it("takes a long text's blocks back from the worker, which ends, and renders its edits on the page's thread", () => {
    const { workers, sent, answer, shownHtml, renderer } = setUp(10);
    const text = paragraphs(100);
    renderer.request(text);
    expect(sent[0]).toMatchObject({ handBack: true });
    answer(sent[0]);
    expect(workers[0].terminated).toBe(true);
    for (const next of [`${text}!`, `# Title\n\n${text}!`, `${text}`.replace("Paragraph 1", "Para")]) {
      renderer.request(next);
      expect(shownHtml().at(-1)).toBe(renderBlocks(next).join(""));
    }
    expect(sent).toHaveLength(1);
    // An edit whose reach cannot be bounded goes to a worker as the whole text.
    renderer.request("```\n" + text);
    expect(sent[1]).toMatchObject({ text: "```\n" + text, handBack: true });
    answer(sent[1]);
    expect(shownHtml().at(-1)).toBe(renderBlocks("```\n" + text).join(""));
    expect(workers[1].terminated).toBe(true);
  });


  it("renders the newest text anew for a new document folder, and later edits in that folder", () => {
    const { sent, answer, shownHtml, renderer } = setUp();
    const text = "![m](map.png)\n\nx";
    const inTrips = { base: "quillion://local/t/", folder: "/trips" };
    renderer.request(text);
    answer(sent[0]);
    expect(shownHtml().at(-1)).toBe('<p><img src="map.png" alt="m"></p>\n<p>x</p>\n');
    renderer.request(`${text}y`);
    renderer.setMedia(inTrips);
    answer(sent[1]);
    expect(sent[2]).toMatchObject({ text: `${text}y`, media: inTrips });
    answer(sent[2]);
    expect(shownHtml().at(-1)).toBe('<p><img src="quillion://local/t/trips/map.png" alt="m"></p>\n<p>xy</p>\n');
    renderer.request(`![m](map.png)\n\nxy`.replace("map", "plan"));
    expect("edit" in sent[3]).toBe(true);
    answer(sent[3]);
    expect(shownHtml().at(-1)).toBe(renderBlocks("![m](plan.png)\n\nxy", inTrips).join(""));
  });

  it("renders on the page's thread once the worker fails, from the newest text", () => {
    const { workers, sent, shownHtml, renderer } = setUp();
    renderer.request("a");
    renderer.request("b");
    const [worker] = workers;
    worker.onerror?.({} as ErrorEvent);
    expect(worker.terminated).toBe(true);
    expect(shownHtml()).toEqual(["<p>b</p>\n"]);
    renderer.request("c");
    expect(shownHtml()).toEqual(["<p>b</p>\n", "<p>c</p>\n"]);
    expect(sent).toHaveLength(1);
    expect(workers).toHaveLength(1);
  });

  it("renders on the page's thread when no worker can start", () => {
    const shown: string[] = [];
    const renderer = createPreviewRenderer((blocks) => shown.push(blocks.join("")), {
      startWorker: () => {
        throw new Error("no workers here");
      },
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
