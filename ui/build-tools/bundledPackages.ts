// Lists the npm packages whose code ends up in the built page (the page and its worker),
// with each one's version, licence and licence text, in bundled-packages.json beside dist/.
// The Debian package's copyright file is made from that list, so it names exactly what the
// program carries.
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, sep } from "node:path";
import type { Plugin } from "vite";

export interface BundledPackage {
  name: string;
  version: string;
  license: string;
  author: string;
  licenseText: string;
}

const licenseFile = /^(licen[cs]e|copying)([-.][\w.-]+)?$/i;

// The folder of the package a module belongs to: the nearest node_modules/<name> (or
// node_modules/@scope/<name>) above it.
function packageFolder(moduleId: string): string | undefined {
  const marker = `${sep}node_modules${sep}`;
  const at = moduleId.lastIndexOf(marker);
  if (at < 0) return undefined;
  const rest = moduleId.slice(at + marker.length).split(sep);
  const depth = rest[0].startsWith("@") ? 2 : 1;
  return moduleId.slice(0, at + marker.length) + rest.slice(0, depth).join(sep);
}

function describe(folder: string): BundledPackage {
  const manifest = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
  const file = readdirSync(folder).find((name) => licenseFile.test(name));
  if (!file) throw new Error(`${manifest.name} carries no licence file: add its licence by hand`);
  const author = typeof manifest.author === "string" ? manifest.author : (manifest.author?.name ?? "");
  return {
    name: manifest.name,
    version: manifest.version,
    license: manifest.license,
    author,
    licenseText: readFileSync(join(folder, file), "utf8"),
  };
}

// One list shared by the page's build and its worker's, which runs inside it.
const folders = new Set<string>();

function collect(): Plugin {
  return {
    name: "quillion-bundled-packages",
    generateBundle(_options, bundle) {
      for (const output of Object.values(bundle)) {
        if (output.type !== "chunk") continue;
        for (const id of output.moduleIds) {
          const folder = packageFolder(id.replace(/^\0/, "").split("?")[0]);
          if (folder && existsSync(join(folder, "package.json"))) folders.add(folder);
        }
      }
    },
  };
}

// For the page's build; its worker's build takes bundledPackages.worker().
export function bundledPackages(): Plugin {
  return {
    ...collect(),
    closeBundle() {
      const packages = [...folders].map(describe).sort((a, b) => a.name.localeCompare(b.name));
      const outFile = join(dirname(import.meta.dirname), "bundled-packages.json");
      writeFileSync(outFile, `${JSON.stringify(packages, null, 2)}\n`);
    },
  };
}
bundledPackages.worker = collect;
