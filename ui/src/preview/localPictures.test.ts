import { describe, expect, it } from "vitest";
import { localPictures } from "./localPictures";

const base = "http://127.0.0.1:9/t0ken/";

// A block as the preview puts it in: a paragraph holding pictures.
function block(...sources: string[]): Node[] {
  const paragraph = document.createElement("p");
  paragraph.innerHTML = sources.map((source, index) => `<img src="${source}" alt="p${index}">`).join(" ");
  return [paragraph];
}

const sourcesIn = (element: Element) => [...element.querySelectorAll("img")].map((picture) => picture.getAttribute("src"));
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("localPictures", () => {
  it("shows a picture's last content at once when its block comes again, then the file as it is now", async () => {
    const pictures = localPictures(base);
    const article = document.createElement("article");
    document.body.append(article);

    const first = block(`${base}a.png`, "https://example.com/w.png");
    pictures.adopt(first);
    article.replaceChildren(...first);
    expect(sourcesIn(article)).toEqual([`${base}a.png?reload=1`, "https://example.com/w.png"]);

    const again = block(`${base}a.png`, "https://example.com/w.png");
    pictures.adopt(again);
    article.replaceChildren(...again);
    expect(sourcesIn(article)).toEqual([`${base}a.png?reload=1`, "https://example.com/w.png"]);
    await settled();
    expect(sourcesIn(article)).toEqual([`${base}a.png?reload=2`, "https://example.com/w.png"]);
    expect(article.querySelector("img")?.alt).toBe("p0");
    article.remove();
  });

  it("reads every local picture of the article again when asked", async () => {
    const pictures = localPictures(base);
    const article = document.createElement("article");
    document.body.append(article);
    const nodes = [...block(`${base}a.png#part`), ...block(`${base}b.png`, "img/relative.png")];
    pictures.adopt(nodes);
    article.replaceChildren(...nodes);
    expect(sourcesIn(article)).toEqual([`${base}a.png?reload=1#part`, `${base}b.png?reload=2`, "img/relative.png"]);

    pictures.refreshAll(article);
    await settled();
    expect(sourcesIn(article)).toEqual([`${base}a.png?reload=3#part`, `${base}b.png?reload=4`, "img/relative.png"]);
    article.remove();
  });
});
