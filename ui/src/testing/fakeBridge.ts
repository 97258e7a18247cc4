import { vi } from "vitest";
import type { Backend, DocumentRecord, FileFacts, NotSaved } from "../backend/documentRecord";
import "../backend/bridgeGlobals";

type Method = keyof Backend;

export interface FakeCall {
  method: Method;
  args: unknown[];
  resolve(value: DocumentRecord | FileFacts | NotSaved | string | string[] | boolean | null): void;
  reject(reason: unknown): void;
  settled: boolean;
}

// A desktop back end whose every call waits until the test answers it.
export interface FakeBridge {
  calls: FakeCall[];
  // The oldest unanswered call of method; fails the test when there is none.
  next(method: Method): FakeCall;
  pending(method: Method): FakeCall[];
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  // The files as the back end would find them when the page looks: every record a call was
  // answered with is on disk as answered, until the test changes it (null: no file there).
  // A save given a version that the disk does not hold is answered NotSaved at once, as the
  // back end's check would.
  disk: Map<string, FileFacts | null>;
  // False: looks at files wait for the test's answer like every other call.
  answerLooks: boolean;
  // What the back end kept for this start (answered at once).
  startupNotices: string[];
}

const methods: Method[] = [
  "GetStartupDocument",
  "NewDocument",
  "OpenMarkdownDialog",
  "OpenMarkdownPath",
  "SaveMarkdown",
  "SaveMarkdownAs",
  "SaveMarkdownBeside",
  "SaveMarkdownRecovered",
  "TakeStartupNotices",
  "WatchMarkdownPath",
  "ExamineMarkdownPath",
  "ChooseExportPath",
  "WriteExportFile",
  "ExportPdf",
  "ExportWithPandoc",
  "PrintDocument",
  "OpenLinkedFile",
  "Quit",
];

export function installFakeBridge(): FakeBridge {
  const calls: FakeCall[] = [];
  const disk = new Map<string, FileFacts | null>();
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const app = Object.fromEntries(
    methods.map((method) => [
      method,
      vi.fn(
        (...args: unknown[]) =>
          new Promise((resolve, reject) => {
            const call: FakeCall = {
              method,
              args,
              settled: false,
              resolve: (value) => {
                call.settled = true;
                if (value && typeof value === "object" && "path" in value && value.path && typeof value.modifiedAt === "string") {
                  disk.set(value.path, { modifiedAt: value.modifiedAt, size: value.size ?? 0, version: value.version });
                }
                resolve(value);
              },
              reject: (reason) => {
                call.settled = true;
                reject(reason);
              },
            };
            calls.push(call);
            // Answered at once, the look from the fake disk, so that tests about other
            // things need not answer them; they are still recorded in calls.
            if (method === "WatchMarkdownPath") call.resolve(null);
            if (method === "TakeStartupNotices") call.resolve(fake.startupNotices);
            if (method === "ExamineMarkdownPath" && fake.answerLooks) call.resolve(disk.get(String(args[0])) ?? null);
            if (method === "SaveMarkdown" && typeof args[2] === "string" && disk.has(String(args[0]))) {
              const there = disk.get(String(args[0]));
              if (!there) call.resolve({ notSaved: "gone from disk" });
              else if (there.version !== args[2]) call.resolve({ notSaved: "changed on disk" });
            }
          }),
      ),
    ]),
  ) as unknown as Backend;
  window.bridge = { app: { App: app } };
  window.bridgeEvents = {
    subscribe(name, handler) {
      const set = listeners.get(name) ?? new Set();
      listeners.set(name, set);
      const listener = (payload: unknown) => handler(payload);
      set.add(listener);
      return () => set.delete(listener);
    },
  };
  const pending = (method: Method) => calls.filter((call) => call.method === method && !call.settled);
  const fake: FakeBridge = {
    calls,
    pending,
    next(method) {
      const [call] = pending(method);
      if (!call) throw new Error(`no pending ${method} call`);
      return call;
    },
    emit(event, payload) {
      for (const listener of listeners.get(event) ?? []) listener(payload);
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    disk,
    answerLooks: true,
    startupNotices: [],
  };
  return fake;
}

export function removeFakeBridge(): void {
  delete window.bridge;
  delete window.bridgeEvents;
}

export function fileRecord(path: string, content: string): DocumentRecord {
  const name = path.split(/[\\/]/).pop() ?? "";
  const modifiedAt = "2026-12-15T10:00:00Z";
  return { path, name, content, modifiedAt, size: content.length, version: `${path}@${modifiedAt}+${content.length}` };
}
