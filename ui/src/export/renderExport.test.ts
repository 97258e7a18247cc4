// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { ExportMessage } from "./exportMessages";
import { exportHtml, type ExportRequest } from "./exportHtml";
import { renderExport, type ExportWorker } from "./renderExport";

const request = (text: string): ExportRequest => ({ text, documentPath: "/d/notes.md", documentName: "notes.md", exportPath: "/d/notes.html" });
const long = Array.from({ length: 2000 }, (_, i) => `## Section ${i}\n\nText ${i}.\n`).join("\n");

// A worker that answers with the messages given, in order, once asked.
function scriptedWorker(answer: (request: ExportRequest) => ExportMessage[] | "crash") {
  const started: { terminated: boolean; asked?: ExportRequest }[] = [];
  const start = (): ExportWorker => {
    const state: { terminated: boolean; asked?: ExportRequest } = { terminated: false };
    started.push(state);
    const worker: ExportWorker = {
      onmessage: null,
      onerror: null,
      postMessage(asked) {
        state.asked = asked;
        queueMicrotask(() => {
          const messages = answer(asked);
          if (messages === "crash") return worker.onerror?.({ message: "out of memory" } as ErrorEvent);
          for (const data of messages) worker.onmessage?.({ data } as MessageEvent<ExportMessage>);
        });
      },
      terminate: () => {
        state.terminated = true;
      },
    };
    return worker;
  };
  return { start, started };
}

describe("renderExport", () => {
  it("renders a short text on the page's thread", async () => {
    const worker = scriptedWorker(() => []);
    expect(await renderExport(request("# Short\n"), () => {}, worker.start)).toBe(exportHtml(request("# Short\n")));
    expect(worker.started).toEqual([]);
  });

  it("hands a long text to a worker, passes its progress on and ends it with the page", async () => {
    const worker = scriptedWorker((asked) => [{ progress: 0.5 }, { progress: 1 }, { html: exportHtml(asked) }]);
    const shares: number[] = [];
    const html = await renderExport(request(long), (share) => shares.push(share), worker.start);
    expect(html).toBe(exportHtml(request(long)));
    expect(shares).toEqual([0.5, 1]);
    expect(worker.started).toEqual([{ terminated: true, asked: request(long) }]);
  });

  it.each([
    ["a failure it reports", () => [{ failure: "Maximum call stack size exceeded" }] as ExportMessage[], "Maximum call stack size exceeded"],
    ["its crash", () => "crash" as const, "the export could not be rendered: out of memory"],
  ])("rejects with %s and ends the worker", async (_, answer, why) => {
    const worker = scriptedWorker(answer);
    await expect(renderExport(request(long), () => {}, worker.start)).rejects.toBe(why);
    expect(worker.started[0].terminated).toBe(true);
  });
});
