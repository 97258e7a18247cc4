// The preview's local pictures, read again from the disk. The web view keeps a picture it
// has shown for as long as its address stays the same, whatever the file holds now, so a
// picture is read again under an address made new (a mark in the query, which the shell
// ignores). Until the new one is decoded the picture keeps showing what it showed, so that
// reading it again never blanks it or moves the text around it.
import { withReloadMark } from "./mediaAddress";

export interface LocalPictures {
  // Pictures about to be put in the article: each shows at once what its address showed
  // last, and is read again.
  adopt(nodes: readonly Node[]): void;
  // Every local picture in article read again (the window came back to the front, perhaps
  // from the program that changed one).
  refreshAll(article: Element): void;
}

export function localPictures(mediaBase: string): LocalPictures {
  // The marked address each picture's address shows now.
  const shown = new Map<string, string>();
  let round = 0;

  const addressOf = (picture: Element) => {
    const source = picture.getAttribute("src") ?? "";
    if (!source.startsWith(mediaBase)) return undefined;
    const query = source.search(/[?#]/);
    const fragment = source.indexOf("#");
    return (query < 0 ? source : source.slice(0, query)) + (fragment < 0 ? "" : source.slice(fragment));
  };

  const readAgain = (picture: HTMLImageElement, address: string) => {
    const fresh = withReloadMark(address, (round += 1));
    shown.set(address, fresh);
    const replacement = picture.cloneNode() as HTMLImageElement;
    replacement.setAttribute("src", fresh);
    const swap = () => {
      if (picture.isConnected) picture.replaceWith(replacement);
    };
    // A picture that fails to load swaps too, and shows as broken.
    (typeof replacement.decode === "function" ? replacement.decode() : Promise.resolve()).then(swap, swap);
  };

  const picturesIn = (nodes: readonly Node[]) =>
    nodes.flatMap((node) =>
      node instanceof Element ? [...(node.matches("img") ? [node] : []), ...node.querySelectorAll("img")] : [],
    ) as HTMLImageElement[];

  return {
    adopt(nodes) {
      for (const picture of picturesIn(nodes)) {
        const address = addressOf(picture);
        if (address === undefined) continue;
        const current = shown.get(address);
        if (current === undefined) {
          const fresh = withReloadMark(address, (round += 1));
          shown.set(address, fresh);
          picture.setAttribute("src", fresh);
          continue;
        }
        picture.setAttribute("src", current);
        readAgain(picture, address);
      }
    },
    refreshAll(article) {
      for (const picture of picturesIn([article])) {
        const address = addressOf(picture);
        if (address !== undefined) readAgain(picture, address);
      }
    },
  };
}
