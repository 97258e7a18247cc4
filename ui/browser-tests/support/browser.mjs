// Starts Debian's chromium against the built page and opens the editor in fresh browser
// contexts, recording everything that would show a broken page: console errors (CSP
// violations among them), uncaught exceptions and requests the server could not answer.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { distRoot, ensureBuilt } from "./build.mjs";
import { serveFolder } from "./server.mjs";

export const artifactsDir = new URL("../../../test-artifacts/", import.meta.url).pathname;

const chromiumArgs = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export async function startSession() {
  ensureBuilt();
  // The browser gets a home of its own so a run never touches the user's profile.
  const home = mkdtempSync(join(tmpdir(), "quillion-browser-"));
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_RUNTIME_DIR: join(home, "runtime"),
  };
  mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  const server = await serveFolder(distRoot);
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs, env });
  return {
    url: server.url,
    openEditor: (viewport, options) => openEditor(browser, server.url, viewport, options),
    async close() {
      await browser.close();
      await server.close();
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// initScript: run in the page before its own script, as the desktop shell installs its bridge;
// locale: the language the browser reports, as the system's.
async function openEditor(browser, url, viewport = { width: 1280, height: 800 }, { initScript, initArg, locale } = {}) {
  const context = await browser.newContext({ viewport, locale });
  if (initScript) await context.addInitScript(initScript, initArg);
  context.setDefaultTimeout(5000);
  const page = await context.newPage();
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("response", (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.goto(url);
  await page.locator(".app").waitFor();
  return {
    page,
    problems,
    editor: page.locator(".editorPane .cm-content"),
    preview: page.locator(".previewPane article.markdown"),
    close: () => context.close(),
  };
}
