// Typing in the built page in Chromium: from each key press to the next painted frame, in
// the split view with the preview shown. The page is served with the desktop shell's
// security policy, so the preview's worker runs as it does in the app.
//     node typing_bench.mjs RUNS KEYS FILE...
// Beside it, the same build with the editor's Markdown styling off (the page's
// "?markdown-styling=off"), and the floor: a bare text area of the editor's size holding the
// same text, with nothing else on the page (40 keys).
// One JSON line per subject, document and run: {"figure":"typing","subject","doc","run","p50","p95",
// "cpuPerKeyMs",...}; cpuPerKeyMs is the browser's process tree's CPU from the first key until
// the last key's frame is out (and the preview shows it), divided by the keys.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";

const uiRoot = new URL("../ui/", import.meta.url).pathname;
const { chromium } = createRequire(join(uiRoot, "package.json"))("playwright-core");
const { serveFolder } = await import(new URL("../ui/browser-tests/support/server.mjs", import.meta.url).href);

const [runs, keyCount, ...files] = process.argv.slice(2);
const words = "the quick brown fox jumps over the lazy dog ";
const typed = words.repeat(Math.ceil(Number(keyCount) / words.length)).slice(0, Number(keyCount));

// Runs in the page: each key's time, from the event's time stamp to the task that follows
// the next animation frame, which runs once that frame has been produced.
function measureKeys() {
  window.keyLatencies = [];
  document.addEventListener(
    "keydown",
    (event) => {
      const pressed = event.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.keyLatencies.push(performance.now() - pressed);
        channel.port2.postMessage(null);
      });
    },
    true,
  );
}

// The page's step towards the last heading ("last") or the caret's ("caret") in the preview,
// which holds only the blocks near its viewport.
// Made a function here: the page's policy refuses to evaluate text.
const previewScroll = (0, eval)(readFileSync(new URL("./preview_scroll.js", import.meta.url), "utf8"));

// Linux's clock ticks a second (getconf CLK_TCK), the unit of /proc/PID/stat's times.
const clockTicks = 100;

// The CPU time (ms) used so far by every live process this one started, the browser's
// renderer, GPU and utility processes among them.
function treeCpuMs() {
  const stats = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      // The command name may hold spaces and parentheses: the fields follow the last ")".
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      stats.push({ pid: Number(entry), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // The process ended while it was being read.
    }
  }
  const inTree = new Set([process.pid]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const { pid, ppid } of stats) {
      if (!inTree.has(ppid) || inTree.has(pid)) continue;
      inTree.add(pid);
      grew = true;
    }
  }
  const ticks = stats.filter(({ pid }) => pid !== process.pid && inTree.has(pid)).reduce((sum, { ticks }) => sum + ticks, 0);
  return (ticks * 1000) / clockTicks;
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];

// A caret at the end of a paragraph in the middle of the document.
function caretIn(text) {
  const paragraphs = /\n\n([A-Z][^\n|]*)\n\n/g;
  paragraphs.lastIndex = Math.floor(text.length / 2);
  const found = paragraphs.exec(text);
  return found.index + 2 + found[1].length;
}

async function openQuillion(page, url, text) {
  await page.goto(url);
  await page.locator(".app").waitFor();
  // A text area or, from the viewport editor on, CodeMirror's content element.
  const editor = page.locator(".editorPane textarea, .editorPane .cm-content");
  // The whole document as one change, as a paste would bring it.
  await editor.evaluate((area, value) => {
    const view = area.cmTile?.root.view;
    if (view) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: value } });
      return;
    }
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set;
    setValue.call(area, value);
    area.dispatchEvent(new Event("input", { bubbles: true }));
  }, text);
  await page.waitForFunction(previewScroll, "last", { timeout: 180_000, polling: 100 });
  return editor;
}

async function openBare(page, text) {
  await page.setContent('<textarea spellcheck="true" style="width:560px;height:640px;font:14px/1.55 monospace"></textarea>');
  const editor = page.locator("textarea");
  await editor.evaluate((area, value) => {
    area.value = value;
  }, text);
  return editor;
}

async function typeInto(browser, url, subject, doc, text, run) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    const page = await context.newPage();
    const bare = subject.startsWith("bare");
    const unstyled = subject === unstyledSubject;
    const editor = bare ? await openBare(page, text) : await openQuillion(page, unstyled ? `${url}?markdown-styling=off` : url, text);
    await editor.evaluate((area, at) => {
      const view = area.cmTile?.root.view;
      if (view) {
        view.focus();
        view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
        return;
      }
      area.focus();
      area.setSelectionRange(at, at);
    }, caretIn(text));
    if (!bare) await page.waitForFunction(previewScroll, "caret", { timeout: 60_000, polling: 100 });
    await page.evaluate(measureKeys);
    await page.waitForTimeout(500);
    // The floor needs fewer keys: it is only there to compare with.
    const keys = bare ? typed.slice(0, 40) : typed;
    const cpuBefore = treeCpuMs();
    const started = Date.now();
    await page.keyboard.type(keys, { delay: 30 });
    const typingMs = Date.now() - started;
    let previewCaughtUpMs = null;
    if (!bare) {
      const tail = keys.trimEnd().split(" ").slice(-3).join(" ");
      await page.locator(".previewPane article.markdown p", { hasText: tail }).first().waitFor({ timeout: 180_000 });
      previewCaughtUpMs = Date.now() - started - typingMs;
    }
    // Keys still queued when typing ended report once their frame is out.
    await page.waitForFunction((count) => window.keyLatencies.length >= count, keys.length, { timeout: 600_000 });
    const cpuPerKeyMs = (treeCpuMs() - cpuBefore) / keys.length;
    const latencies = (await page.evaluate(() => window.keyLatencies)).sort((a, b) => a - b);
    return {
      figure: "typing",
      subject,
      doc,
      run,
      keys: latencies.length,
      p50: percentile(latencies, 50),
      p95: percentile(latencies, 95),
      max: latencies.at(-1),
      typingMs,
      previewCaughtUpMs,
      cpuPerKeyMs,
    };
  } finally {
    await context.close();
  }
}

const unstyledSubject = "Quillion page in Chromium, no Markdown styling";

const home = mkdtempSync(join(tmpdir(), "quillion-typing-bench-"));
const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, "config"), XDG_CACHE_HOME: join(home, "cache"), XDG_DATA_HOME: join(home, "data"), XDG_RUNTIME_DIR: join(home, "runtime") };
mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
const server = await serveFolder(join(uiRoot, "dist"));
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  env,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const texts = files.map((file) => [basename(file, ".md"), readFileSync(file, "utf8")]);
  for (let run = 0; run < Number(runs); run += 1) {
    for (const [doc, text] of texts) {
      for (const subject of ["Quillion page in Chromium", unstyledSubject, "bare text area in Chromium"]) {
        console.log(JSON.stringify(await typeInto(browser, server.url, subject, doc, text, run)));
      }
    }
  }
} finally {
  await browser.close();
  await server.close();
  rmSync(home, { recursive: true, force: true });
}
