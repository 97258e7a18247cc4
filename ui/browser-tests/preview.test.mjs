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

  it("shows task items as check boxes and footnotes as numbers with their notes at the end", async () => {
    const { page, editor, preview } = browser.opened;
    const text = "# Voyage\n\n- [ ] buy rope\n- [x] check the sails\n\nWe left at dawn[^tide].\n\n[^tide]: High tide was at six.\n\nBack by night[^moon].\n\n[^moon]: A full moon.\n";
    await setEditorText(editor, text);
    await preview.locator("section.footnotes li", { hasText: "A full moon." }).waitFor();
    const found = await preview.evaluate((article) => ({
      boxes: [...article.querySelectorAll("li.task-list-item")].map((item) => {
        const box = item.querySelector("input[type=checkbox]");
        return { text: item.textContent.trim(), checked: box.checked, disabled: box.disabled, bullet: getComputedStyle(item).listStyleType };
      }),
      references: [...article.querySelectorAll("sup.footnote-ref a")].map((link) => [link.textContent, link.getAttribute("href")]),
      notes: [...article.querySelectorAll("section.footnotes li")].map((note) => [note.id, note.textContent.trim()]),
      notesLast: article.lastElementChild.matches("section.footnotes"),
    }));
    assert.deepEqual(found, {
      boxes: [
        { text: "buy rope", checked: false, disabled: true, bullet: "none" },
        { text: "check the sails", checked: true, disabled: true, bullet: "none" },
      ],
      references: [["[1]", "#fn1"], ["[2]", "#fn2"]],
      notes: [["fn1", "High tide was at six. \u21a9\ufe0e"], ["fn2", "A full moon. \u21a9\ufe0e"]],
      notesLast: true,
    });
    // A click on a box leaves it as the text says.
    await preview.locator("li.task-list-item input").first().click({ force: true });
    assert.equal(await preview.locator("li.task-list-item input").first().isChecked(), false);
    await page.screenshot({ path: process.env.QUILLION_SCREENSHOTS ? `${process.env.QUILLION_SCREENSHOTS}/tasks-and-footnotes.png` : undefined });

    // A reference put before the others numbers the notes anew.
    await setEditorText(editor, text.replace("# Voyage", "# Voyage[^moon]"));
    await preview.locator("h1 sup.footnote-ref a", { hasText: "[1]" }).waitFor();
    assert.deepEqual(
      await preview.evaluate((article) => [...article.querySelectorAll("section.footnotes li")].map((note) => note.textContent.trim().slice(0, 12))),
      ["A full moon.", "High tide wa"],
    );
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
