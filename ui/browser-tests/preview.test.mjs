import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openEditorForEachTest, setEditorText } from "./support/editor.mjs";

const wideWord = "x".repeat(400);

describe("preview typography", () => {
  const browser = openEditorForEachTest();

  it("keeps the column alignment of tables and spans the article", async () => {
    const { editor, preview } = browser.opened;
    await setEditorText(editor, "| Left | Middle | Right |\n| :--- | :---: | ---: |\n| a | b | c |\n");
    await preview.locator("table").waitFor();
    const found = await preview.evaluate((article) => ({
      align: [...article.querySelectorAll("td")].map((cell) => getComputedStyle(cell).textAlign),
      tableWidth: article.querySelector("table").getBoundingClientRect().width,
      articleWidth: article.getBoundingClientRect().width,
    }));
    assert.deepEqual(found.align, ["left", "center", "right"]);
    assert.equal(found.tableWidth, found.articleWidth);
  });

  it("scrolls a wide code block inside its box and a wide table with the pane", async () => {
    const { page, editor, preview } = browser.opened;
    const overflow = () =>
      page.evaluate(() => {
        const pane = document.querySelector(".previewPane");
        const code = document.querySelector(".previewPane pre");
        return {
          pane: pane.scrollWidth > pane.clientWidth,
          code: code ? code.scrollWidth > code.clientWidth : false,
        };
      });
    await setEditorText(editor, `\`\`\`\n${wideWord}\n\`\`\`\n`);
    await preview.locator("pre").waitFor();
    assert.deepEqual(await overflow(), { pane: false, code: true });

    await setEditorText(editor, `| Wide |\n| --- |\n| ${wideWord} |\n`);
    await preview.locator("table").waitFor();
    assert.deepEqual(await overflow(), { pane: true, code: false });
  });

  it("draws a video figure with its caption under the video", async () => {
    const { editor, preview } = browser.opened;
    await setEditorText(editor, "Before\n\n::video[Demo clip]()\n\nAfter\n");
    await preview.locator("figure.videoEmbed figcaption", { hasText: "Demo clip" }).waitFor();
    const found = await preview.locator("figure.videoEmbed").evaluate((figure) => {
      const video = getComputedStyle(figure.querySelector("video"));
      const caption = figure.querySelector("figcaption");
      const videoBox = figure.querySelector("video").getBoundingClientRect();
      return {
        figureMargin: getComputedStyle(figure).margin,
        video: { display: video.display, maxHeight: video.maxHeight, background: video.backgroundColor, radius: video.borderRadius },
        videoFillsArticle: videoBox.width === figure.parentElement.getBoundingClientRect().width,
        captionGap: Math.round(caption.getBoundingClientRect().top - videoBox.bottom),
        captionSize: getComputedStyle(caption).fontSize,
      };
    });
    assert.deepEqual(found, {
      figureMargin: "0px 0px 15px",
      video: { display: "block", maxHeight: "520px", background: "rgb(0, 0, 0)", radius: "7px" },
      videoFillsArticle: true,
      captionGap: 6,
      captionSize: "12px",
    });
  });
});
