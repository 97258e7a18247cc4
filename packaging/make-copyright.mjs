// Writes the package's machine-readable copyright file: Quillion's own paragraph, then one
// for each npm package compiled into the page, from the list the page's build made.
//   node make-copyright.mjs <quillion-copyright.txt> <bundled-packages.json> <output>
import { readFileSync, writeFileSync } from "node:fs";

const [ownFile, packagesFile, outFile] = process.argv.slice(2);
if (!outFile) {
  console.error("usage: node make-copyright.mjs <quillion-copyright.txt> <bundled-packages.json> <output>");
  process.exit(2);
}

// A multi-line field's continuation: each line indented by one space, blank ones as " .".
const continuation = (text) =>
  text
    .trim()
    .split(/\r?\n/)
    .map((line) => (line.trim() === "" ? " ." : ` ${line.trimEnd()}`))
    .join("\n");

const copyrightLines = (pkg) => {
  const notices = pkg.licenseText
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => /^(copyright|\(c\)|©)/i.test(line))
    .map((line) => line.replace(/^copyright\s*(\(c\)|©)?\s*/i, ""));
  if (notices.length) return notices;
  if (pkg.author) return [pkg.author];
  throw new Error(`${pkg.name}: neither its licence nor its package.json names a copyright holder`);
};

const paragraph = (pkg) => {
  const [first, ...rest] = copyrightLines(pkg);
  return [
    `Files: ui/node_modules/${pkg.name}/*`,
    `Comment: ${pkg.name} ${pkg.version}, compiled into the program's page`,
    `Copyright: ${first}${rest.map((line) => `\n ${line}`).join("")}`,
    `License: ${pkg.license}`,
    continuation(pkg.licenseText),
  ].join("\n");
};

const packages = JSON.parse(readFileSync(packagesFile, "utf8"));
const header = [
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
  "Upstream-Name: Quillion",
  "Upstream-Contact: The Quillion developers <developers@quillion.app>",
  "Source: https://quillion.app/",
].join("\n");
const own = readFileSync(ownFile, "utf8").trim();
writeFileSync(outFile, `${[header, own, ...packages.map(paragraph)].join("\n\n")}\n`);
