// The bench's generated documents, for tests that need a long, realistic one.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// name: one of bench/gen_docs.py's ("1m", "5m", ...). Without its videos, which would reach
// for addresses this machine cannot resolve.
export function benchDocument(name) {
  const outDir = mkdtempSync(join(tmpdir(), "quillion-preview-doc-"));
  try {
    execFileSync("python3", [new URL("../../../bench/gen_docs.py", import.meta.url).pathname, outDir, name]);
    return readFileSync(join(outDir, `${name}.md`), "utf8").replace(/^::video\[.*$/gm, "");
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}
