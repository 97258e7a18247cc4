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


export function textArea(): HTMLTextAreaElement {
  const area = document.querySelector("textarea");
  if (!area) throw new Error("no editor on screen");
  return area;
}

export function type(text: string): void {
  fireEvent.change(textArea(), { target: { value: text } });
}

export function noticeText(): string | undefined {
  return document.querySelector(".statusbar .notice")?.textContent ?? undefined;
}

export function button(title: string): HTMLButtonElement {
  return screen.getByTitle(title, { exact: true }) as HTMLButtonElement;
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
