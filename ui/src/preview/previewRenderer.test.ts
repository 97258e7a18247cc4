// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { createPreviewRenderer, renderBlocks, type PreviewRendererOptions, type PreviewWorker } from "./previewRenderer";
import { createPreviewService } from "./previewService";
import { renderDocument } from "./previewDocument";

type FakeWorker = PreviewWorker & { terminated: boolean; handle: (request: PreviewRequest) => void };

// Workers that run the real worker's code in process, but only when told to, so a test
// decides what is in flight. Each start makes a new one; every request remembers the
// worker it went to.
function setUp(options: PreviewRendererOptions = {}) {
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
  const shownLines: number[][] = [];
  const renderer = createPreviewRenderer(
    (blocks, lines) => {
      shown.push([...blocks]);
      shownLines.push([...lines]);
    },
    { startWorker, ...options },
  );
  const shownHtml = () => shown.map((blocks) => blocks.join(""));
  return { workers, sent, answer, shown, shownLines, shownHtml, renderer };
}

const paragraphs = (count: number, word = "Paragraph") => Array.from({ length: count }, (_, index) => `${word} ${index}`).join("\n\n");
// Long enough to be rendered whole in a worker.
const long = paragraphs(2000);

describe("createPreviewRenderer", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("renders a short text and its edits on the page's thread, keeping the HTML of the blocks an edit left", () => {
    const { workers, shown, shownHtml, renderer } = setUp();
    renderer.request(paragraphs(5));
    expect(shownHtml()).toEqual([renderBlocks(paragraphs(5)).join("")]);
    const text = paragraphs(5).replace("Paragraph 2", "Paragraph two");
    renderer.request(text);
    expect(shown[1]).toEqual(renderBlocks(text));
    expect(shown[1].filter((block, index) => block === shown[0][index])).toHaveLength(4);
    // An edit whose reach cannot be bounded renders the whole text, here too.
    renderer.request("```\n" + text);
    expect(shownHtml().at(-1)).toBe(renderBlocks("```\n" + text).join(""));
    expect(workers).toHaveLength(0);
  });

  it("shows a long document's notes after its blocks and follows edits of their references and texts", () => {
    const { sent, answer, shown, shownLines, renderer } = setUp();
    const text = `Start[^x].\n\n${long}\n\n[^x]: The note.`;
    renderer.request(text);
    vi.runOnlyPendingTimers();
    answer(sent[0]);
    const lineCount = text.split("\n").length;
    expect(shown.at(-1)).toEqual(renderBlocks(text));
    expect(shown.at(-1)!.at(-1)).toMatch(/^<section class="footnotes">.*The note\./s);
    expect(shownLines.at(-1)!.at(-1)).toBe(lineCount);
    const edits = [
      ["a note's text", text.replace("The note.", "The note, longer.")],
      ["a second reference", text.replace("Paragraph 7\n", "Paragraph 7[^x]\n").replace("The note.", "The note, longer.")],
      ["text elsewhere", text.replace("Paragraph 7\n", "Paragraph 7[^x]\n").replace("The note.", "The note, longer.").replace("Paragraph 9\n", "Paragraph nine\n")],
      ["every reference", text.replace("Start[^x].", "Start.").replace("The note.", "The note, longer.")],
    ];
    for (const [what, next] of edits) {
      renderer.request(next);
      vi.runOnlyPendingTimers();
      for (const request of sent) answer(request);
      expect(shown.at(-1), what).toEqual(renderBlocks(next));
    }
  });

  it("shows a long document opened its first screen at once, has a worker render it whole and hand it back, then renders its edits on the page's thread", () => {
    const { workers, sent, answer, shown, shownHtml, renderer } = setUp({ shownText: "# Welcome\n\nStart writing." });
    renderer.request(long);
    const whole = renderBlocks(long);
    expect(shown.at(-1)!.length).toBeLessThan(100);
    expect(shown.at(-1)).toEqual(whole.slice(0, shown.at(-1)!.length));
    // The worker gets the text once the first screen is drawn.
    expect(sent).toHaveLength(0);
    vi.runOnlyPendingTimers();
    expect(sent).toEqual([{ id: 1, text: long, screenFirst: true }]);
    answer(sent[0]);
    expect(shown.at(-1)).toEqual(whole);
    expect(workers[0].terminated).toBe(true);
    for (const next of [`${long}!`, `# Title\n\n${long}!`, `# Title\n\n${long.replace("Paragraph 1\n", "Para\n")}!`]) {
      renderer.request(next);
      expect(shownHtml().at(-1)).toBe(renderBlocks(next).join(""));
    }
    expect(sent).toHaveLength(1);
  });

  it("shows with every set of blocks the source line each starts on: first screen, pieces, whole and edits", () => {
    const { sent, answer, shown, shownLines, renderer } = setUp();
    const text = `# Top\n\n${long}\n\n## End`;
    const whole = renderDocument(text);
    renderer.request(text);
    vi.runOnlyPendingTimers();
    answer(sent[0]);
    expect(shown.length).toBeGreaterThan(2);
    shown.forEach((blocks, index) => {
      expect(blocks).toEqual(whole.blockHtml.slice(0, blocks.length));
      expect(shownLines[index]).toEqual(whole.blockStarts.slice(0, blocks.length));
    });
    for (const next of [`# Top\n\nnew\nlines\n\n${long}\n\n## End`, `# Top\n\nnew\nlines\n\n${long}\n\n## End\n\n### More`]) {
      renderer.request(next);
      expect(shownLines.at(-1)).toEqual(renderDocument(next).blockStarts);
    }
  });

  it("renders a long text whole in a worker where an edit's reach cannot be bounded, without first emptying the preview", () => {
    const { workers, sent, answer, shown, shownHtml, renderer } = setUp();
    renderer.request(long);
    vi.runOnlyPendingTimers();
    answer(sent[0]);
    const shownBefore = shown.length;
    renderer.request("```\n" + long);
    expect(sent[1]).toEqual({ id: 2, text: "```\n" + long, screenFirst: false });
    expect(shown).toHaveLength(shownBefore);
    answer(sent[1]);
    expect(shownHtml().at(-1)).toBe(renderBlocks("```\n" + long).join(""));
    expect(workers[1].terminated).toBe(true);
  });

  it("renders only the newest of the texts asked for during a worker's render, as an edit of the document it hands back", () => {
    const { sent, answer, shownHtml, renderer } = setUp({ shownText: long });
    renderer.request(`${long}\n\n\`\`\``);
    expect(sent).toHaveLength(1);
    const one = `${long}\n\nmore`;
    const two = `${one}\n\n# End`;
    renderer.request(one, { from: long.length + 2, toA: long.length + 5, toB: long.length + 6 });
    renderer.request(two, { from: one.length, toA: one.length, toB: two.length });
    expect(sent).toHaveLength(1);
    answer(sent[0]);
    expect(shownHtml()).toEqual([renderBlocks(two).join("")]);
  });

  it("does not wait for the render of a document when another is opened", () => {
    const { workers, sent, answer, shown, renderer } = setUp();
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

  it("renders the newest text anew for a new document folder, and later edits in that folder", () => {
    const { sent, answer, shownHtml, renderer } = setUp();
    const text = "![m](map.png)\n\nx";
    const inTrips = { base: "quillion://local/t/", folder: "/trips" };
    renderer.request(text);
    expect(shownHtml().at(-1)).toBe('<p><img src="map.png" alt="m"></p>\n<p>x</p>\n');
    renderer.setMedia(inTrips);
    expect(shownHtml().at(-1)).toBe('<p><img src="quillion://local/t/trips/map.png" alt="m" data-written-src="map.png"></p>\n<p>x</p>\n');
    renderer.request(`${text}y`.replace("map", "plan"));
    expect(shownHtml().at(-1)).toBe(renderBlocks("![m](plan.png)\n\nxy", inTrips).join(""));
    // A long text's worker renders with the same place.
    renderer.request(`${long}\n\n![m](map.png)`);
    vi.runOnlyPendingTimers();
    expect(sent[0]).toMatchObject({ media: inTrips });
    answer(sent[0]);
    expect(shownHtml().at(-1)).toBe(renderBlocks(`${long}\n\n![m](map.png)`, inTrips).join(""));
  });

  it("renders on the page's thread once the worker fails, from the newest text", () => {
    const { workers, sent, shownHtml, renderer } = setUp({ shownText: long });
    renderer.request(`${long}\n\n\`\`\``);
    renderer.request(`${long}\n\nb`);
    const [worker] = workers;
    worker.onerror?.({} as ErrorEvent);
    expect(worker.terminated).toBe(true);
    expect(shownHtml()).toEqual([renderBlocks(`${long}\n\nb`).join("")]);
    renderer.request(`\`\`\`\n${long}`);
    expect(shownHtml().at(-1)).toBe(renderBlocks(`\`\`\`\n${long}`).join(""));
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
    renderer.request(long);
    expect(shown).toEqual([renderBlocks(long).join("")]);
  });

  it("shows nothing after it is disposed", () => {
    const { workers, sent, answer, shown, renderer } = setUp({ shownText: long });
    renderer.request(`\`\`\`\n${long}`);
    renderer.dispose();
    answer(sent[0]);
    expect(shown).toEqual([]);
    expect(workers[0].terminated).toBe(true);
  });
});
