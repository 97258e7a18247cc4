// The white space of the word count and of file names, spelled out so that it stays this
// fixed set rather than following whatever a newer Unicode version adds to \s.
const whiteSpaceCodes = [
  0x20, 0x09, 0x0a, 0x0d, 0x0b, 0x0c, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
  0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff,
];
export const isWhiteSpace = new Uint8Array(0x10000);
for (const code of whiteSpaceCodes) isWhiteSpace[code] = 1;

export const whiteSpaceRun = new RegExp(
  `[${whiteSpaceCodes.map((code) => `\\u${code.toString(16).padStart(4, "0")}`).join("")}]+`,
  "g",
);
