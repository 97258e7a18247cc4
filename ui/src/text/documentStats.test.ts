// @vitest-environment node
import { describe, expect, it } from "vitest";
import { Text } from "@codemirror/state";
import { documentStats, editorTextStats, readingTime, statsOf } from "./documentStats";
import { cjkWords, countLine } from "./wordCount";

describe("documentStats", () => {
  it.each([
    ["", "0 words / 1 lines"],
    ["one two\nthree", "3 words / 2 lines"],
    ["one\n", "1 words / 2 lines"],
    ["one\r\ntwo", "2 words / 2 lines"],
    ["one\rtwo", "2 words / 1 lines"],
    [" \t\n  ", "0 words / 2 lines"],
    ["a\u00a0b\u1680c\u2000d\u200ae\u2028f\u2029g\u202fh\u205fi\u3000j\ufeffk\u000bl\fm", "13 words / 1 lines"],
    // Not in the set: zero-width space and the Mongolian vowel separator join words.
    ["a\u200bb\u180ec", "1 words / 1 lines"],
  ])("%j counts as %s", (text, expected) => {
    expect(documentStats(text)).toBe(expected);
  });
});

describe("the word count", () => {
  it.each([
    // Markup that is no word.
    ["# Heading one", 2],
    ["###### Deep", 1],
    ["#hashtag", 1],
    ["- item", 1],
    ["* item", 1],
    ["+ item", 1],
    ["1. Cast off", 2],
    ["21) twenty-one", 1],
    ["  - [ ] buy rope", 2],
    ["- [x] done", 1],
    ["> quoted words here", 3],
    ["> > - nested item", 2],
    ["---", 0],
    ["***", 0],
    ["| --- | :---: |", 0],
    ["| Name | Age |", 2],
    ["|a|b|c|", 3],
    ["```js", 0],
    ["~~~", 0],
    ["**bold** and _emphasis_ and `code`", 5],
    ["* * *", 0],
    ["a - b", 2],
    // Link addresses and footnote marks.
    ["[the site](https://example.com/a/b) today", 3],
    ['[site](https://example.com "Its title") now', 2],
    ["![a picture](pictures/one.png)", 2],
    ["[text][ref] more", 2],
    ["[ref]: https://example.com/long/address", 0],
    ["see <https://example.com> there", 2],
    ["a note[^1] here", 3],
    ["[^1]: The note's text", 3],
    // Numbers and words in running text still count.
    ["In 2027 we sail 3 boats", 6],
    ["1.5 litres", 2],
    ["https://example.com", 1],
    ["don't stop", 2],
  ])("%j has %i words", (line, words) => {
    expect(countLine(line).words).toBe(words);
  });

  it.each([
    ["Chinese", "我们今天去公园散步", 5],
    ["Japanese", "今日は良い天気です", 5],
    ["mixed with Latin words", "我们今天用Quillion写", 5],
    ["Japanese mixed with Latin words", "今日はQuillionで書く", 5],
    ["Chinese with punctuation", "你好，世界。", 2],
    ["Korean, written with spaces", "안녕하세요 세계", 2],
  ])("cuts %s into words", (_, line, words) => {
    expect(countLine(line).words).toBe(words);
  });

  it.each([
    ["我们今天去公园散步", 9],
    ["我用Quillion写", 4],
    ["今日はQuillionで書く", 7],
  ])("without a word segmenter counts each CJK character of %j, and each run of other letters once", (piece, words) => {
    expect(cjkWords(piece, null)).toBe(words);
  });

  it("counts characters without line breaks, a character outside the first plane once", () => {
    expect(statsOf("ab\ncd\r\ne").characters).toBe(5);
    expect(statsOf("😀 é").characters).toBe(3);
  });
});

describe("readingTime", () => {
  it.each([
    [0, "nothing to read"],
    [1, "about 1 minute to read"],
    [230, "about 1 minute to read"],
    [231, "about 2 minutes to read"],
    [2300, "about 10 minutes to read"],
  ])("%i words take %s", (words, expected) => {
    expect(readingTime(words)).toBe(expected);
  });
});

describe("editorTextStats", () => {
  const textOf = (text: string) => Text.of(text.split("\n"));

  it.each(["", "one two\nthree", "one\n", " \t\n  ", "a\u00a0b\u3000c\n\nd  e", "# Title\n\n- [ ] rope\n| a | b |\n我们去公园"])(
    "counts %j as statsOf does",
    (text) => {
      expect(editorTextStats(textOf(text))).toEqual(statsOf(text));
    },
  );

  it("counts each version of a long text after edits anywhere, joins and splits of words and markup included", () => {
    let text = textOf(Array.from({ length: 5000 }, (_, i) => (i % 7 ? `line ${i} has words` : `## Heading ${i}`)).join("\n"));
    const edits = [
      { from: 0, insert: "more " },
      { from: 50_000, to: 50_001, insert: "" },
      { from: 70_000, insert: "x\n\n- y z" },
      { from: 10, to: 60_000, insert: "" },
      { from: 5, insert: " " },
      { from: 0, insert: "> " },
    ];
    for (const { from, to = from, insert } of edits) {
      text = text.replace(from, to, textOf(insert));
      expect(editorTextStats(text)).toEqual(statsOf(text.toString()));
    }
  });
});
