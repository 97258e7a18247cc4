export const storageKeys = {
  theme: "quillion-theme",
  recent: "quillion-recent",
  draft: "quillion-draft",
} as const;

export type StoredName = keyof typeof storageKeys;

export function readStored(name: StoredName): string | undefined {
  return window.localStorage.getItem(storageKeys[name]) ?? undefined;
}

export function removeStored(name: StoredName): void {
  window.localStorage.removeItem(storageKeys[name]);
}
