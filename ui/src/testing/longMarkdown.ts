// Every kind of block the editor's styling tells apart, repeated `sections` times: 1500
// make a document of about 290 KB, past several of the positions the parser's reused
// text is cut at.
const section = (n: number) =>
  [
    `## Section ${n}`,
    "",
    `A paragraph with *soft*, **strong**, ~~gone~~ and \`code\`, [a link](https://example.com/${n}), number ${n}.`,
    "",
    "- an item",
    "- another item",
    "",
    "    indented code",
    "",
    "```js",
    `const n = ${n};`,
    "```",
    "",
    "> a quote with *soft* words",
    "",
    "| a | b |",
    "| - | - |",
    `| ${n} | **x** |`,
    "",
    `::video[Clip ${n}](clips/${n}.mp4)`,
    "",
  ].join("\n");

export const longMarkdown = (sections: number) => Array.from({ length: sections }, (_, n) => section(n)).join("\n");
