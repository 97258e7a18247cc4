// Runs the bridge script as the page would, with the test process as the back end.
// Out: "CALL <message>" for every call the page makes, "WANT <label>" when the page waits
// for back-end events, "RESULT <json>" at the end. In: "ANSWER <text>" settles the oldest
// call, "EVAL <script>" runs a back-end script in the page, "RESUME" ends a WANT.
"use strict";
const fs = require("node:fs");
const readline = require("node:readline");

globalThis.window = globalThis;
// A handler's exception is reported on the console; the test reads what was reported.
const reported = [];
console.error = (error) => reported.push(error instanceof Error ? error.message : String(error));
const send = (line) => process.stdout.write(line + "\n");
const answers = [];
const resumes = [];
const testPost = (message) =>
  new Promise((resolve) => {
    answers.push(resolve);
    send("CALL " + message);
  });
new Function("testPost", fs.readFileSync(process.argv[2], "utf8"))(testPost);

readline.createInterface({ input: process.stdin }).on("line", (line) => {
  if (line.startsWith("ANSWER ")) answers.shift()(line.slice("ANSWER ".length));
  else if (line.startsWith("EVAL ")) (0, eval)(line.slice("EVAL ".length));
  else if (line === "RESUME") resumes.shift()();
});
const want = (label) =>
  new Promise((resolve) => {
    resumes.push(resolve);
    send("WANT " + label);
  });
const settle = (promise) =>
  promise.then(
    (value) => ({ resolved: value }),
    (error) => ({ rejected: error, type: typeof error, message: error === null ? null : error.message }),
  );
const giveUp = setTimeout(() => {
  send('RESULT {"timedOut":true}');
  process.exit(2);
}, 20000);

(async () => {
  const folder = process.argv[3];
  const App = window.bridge.app.App;
  const result = {};
  result.methods = Object.keys(App);
  result.hiddenOnWindow = Object.keys(window).filter((key) => key.startsWith("__quillion"));
  result.frozen = Object.isFrozen(window.bridge) && Object.isFrozen(App) && Object.isFrozen(window.bridge.app);
  result.subscribeType = typeof window.bridgeEvents.subscribe;
  result.mediaBase = window.bridge.mediaBase;

  result.newDocument = await settle(App.NewDocument());
  result.startup = await settle(App.GetStartupDocument());
  result.folder = await settle(App.OpenMarkdownPath(folder + "/archive.md"));
  result.oneArgument = await settle(App.SaveMarkdown(folder + "/x.md"));
  result.nullPath = await settle(App.OpenMarkdownPath(null));
  result.undefinedPath = await settle(App.OpenMarkdownPath(undefined));
  result.loneSurrogate = await settle(App.SaveMarkdown(folder + "/lone.md", "a\uD800b"));
  result.together = await Promise.all([
    settle(App.SaveMarkdown(folder + "/together.md", "# Together")),
    settle(App.NewDocument()),
  ]);

  const seen = [];
  await want("before anyone listens");
  const offFirst = window.bridgeEvents.subscribe("document:opened", (d) => seen.push("first " + d.name));
  window.bridgeEvents.subscribe("document:opened", (d) => seen.push("second " + d.name));
  window.bridgeEvents.subscribe("document:error", (text) => seen.push("error " + text));
  const offThrowing = window.bridgeEvents.subscribe("document:error", () => {
    throw new Error("a faulty handler");
  });
  await want("three events");
  offFirst();
  offFirst();
  offThrowing();
  await want("after unsubscribing");
  result.seen = seen;
  result.reported = reported;
  result.subscribeWithoutHandler = (() => {
    try {
      window.bridgeEvents.subscribe("document:opened");
      return "accepted";
    } catch (error) {
      return error.constructor.name;
    }
  })();

  clearTimeout(giveUp);
  send("RESULT " + JSON.stringify(result));
  process.exit(0);
})();
