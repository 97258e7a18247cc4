import { useCallback, useEffect, useState } from "react";
import { readStored, storageKeys } from "../storage/storage";

// A stored text other than "light" or "dark" is kept as it is; the style sheet draws
// anything but "dark" light.
export function initialTheme(): string {
  return readStored("theme") || "light";
}

export function useTheme(): [string, () => void] {
  const [theme, setTheme] = useState(initialTheme);
  useEffect(() => {
    document.documentElement.setAttribute("data-theme", theme);
    window.localStorage.setItem(storageKeys.theme, theme);
  }, [theme]);
  const toggleTheme = useCallback(() => setTheme((current) => (current === "light" ? "dark" : "light")), []);
  return [theme, toggleTheme];
}
