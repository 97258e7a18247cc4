// Builds the page when ui/dist is missing or older than anything it is built from, so
// the browser tests always exercise the current sources.
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";

export const uiRoot = new URL("../..", import.meta.url).pathname;
export const distRoot = join(uiRoot, "dist");

const inputs = ["src", "public", "index.html", "vite.config.ts", "tsconfig.json", "package.json", "package-lock.json"];

function newestChange(path) {
  const stats = statSync(path);
  if (!stats.isDirectory()) return stats.mtimeMs;
  return readdirSync(path).reduce((newest, entry) => Math.max(newest, newestChange(join(path, entry))), stats.mtimeMs);
}

export function ensureBuilt() {
  const builtPage = join(distRoot, "index.html");
  const builtAt = existsSync(builtPage) ? statSync(builtPage).mtimeMs : 0;
  const changedAt = Math.max(...inputs.map((input) => join(uiRoot, input)).filter(existsSync).map(newestChange));
  if (changedAt > builtAt) {
    execFileSync("npm", ["run", "--silent", "build"], { cwd: uiRoot, stdio: ["ignore", "ignore", "inherit"] });
  }
}
