import { EditorView } from "@codemirror/view";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { vi } from "vitest";
import { EditorApp } from "../EditorApp";
import { installFakeBridge, removeFakeBridge, type FakeBridge } from "./fakeBridge";

// Lets every promise chain that is already settled run to its end.
export async function settle(): Promise<void> {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

export async function advance(ms: number): Promise<void> {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
  await settle();
}

export function editorView(): EditorView {
  const view = EditorView.findFromDOM(document.querySelector(".editorPane") as HTMLElement);
  if (!view) throw new Error("no editor on screen");
  return view;
}

export function editorText(): string {
  return editorView().state.doc.toString();
}

// A whole new text as one change, as a paste over everything would bring it.
export function type(text: string): void {
  const view = editorView();
  act(() => view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text }, userEvent: "input.paste" }));
}

export function select(start: number, end = start): void {
  const view = editorView();
  act(() => view.dispatch({ selection: { anchor: start, head: end } }));
}

export function selection(): { start: number; end: number; text: string } {
  const { state } = editorView();
  const { from, to } = state.selection.main;
  return { start: from, end: to, text: state.sliceDoc(from, to) };
}

export function editorFocused(): boolean {
  return document.activeElement === editorView().contentDOM;
}

export function noticeText(): string | undefined {
  return document.querySelector(".statusbar .notice")?.textContent ?? undefined;
}

// By the control's name: its tooltip, without the keys the tooltip may add ("Bold (Ctrl+B)").
export function button(title: string): HTMLButtonElement {
  return screen.getByTitle((tooltip) => tooltip === title || tooltip.startsWith(`${title} (`)) as HTMLButtonElement;
}

export function storedDraft(): { name: string; content: string; savedAt: string } | undefined {
  const stored = window.localStorage.getItem("quillion-draft");
  return stored ? JSON.parse(stored) : undefined;
}

// A fresh page: empty storage, fake timers and a fake desktop back end.
export function startPage(options: { bridge?: boolean } = {}): FakeBridge | undefined {
  window.localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
  vi.useFakeTimers();
  return options.bridge === false ? undefined : installFakeBridge();
}

export function mountEditor() {
  return render(<EditorApp />);
}

export function endPage(): void {
  cleanup();
  removeFakeBridge();
  vi.useRealTimers();
  vi.restoreAllMocks();
}

export { act, fireEvent, screen };
