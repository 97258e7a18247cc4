import { linkTarget } from "./linkTarget";

// What the page does for the preview's links, given by the app.
export interface LinkActions {
  // The open document's file, "" when it has none.
  documentPath: string;
  openDocument(path: string): void;
  openFile(path: string): void;
  showAnchor(fragment: string): void;
  notice(text: string): void;
}

// The commands behind them that the app gives the preview.
export type LinkCommands = Pick<LinkActions, "openDocument" | "openFile" | "notice">;

export const saveFirstNotice = "Save the document first: its links to other files are found beside its file";

// Follows each link clicked (or activated with Enter) in article through actions, which is
// read at each click so that it always acts on the current document; returns the undoing.
// Every default is prevented, so nothing a document holds can load another page in place
// of the app's. Web and mail addresses go out through a new window, which the shell hands
// to the system.
export function followLinks(article: HTMLElement, actions: () => LinkActions): () => void {
  const linkOf = (event: MouseEvent) =>
    event.target instanceof Element ? event.target.closest<HTMLAnchorElement>("a[href]") : null;
  const onClick = (event: MouseEvent) => {
    const link = linkOf(event);
    if (!link || !article.contains(link)) return;
    event.preventDefault();
    const current = actions();
    const target = linkTarget(link.getAttribute("href") ?? "", current.documentPath);
    switch (target.kind) {
      case "document":
        return current.openDocument(target.path);
      case "file":
        return current.openFile(target.path);
      case "anchor":
        return current.showAnchor(target.fragment);
      case "outside":
        window.open(target.address, "_blank", "noopener");
        return;
      case "needsSaving":
        return current.notice(saveFirstNotice);
      case "none":
        return;
    }
  };
  // A middle click would open the address in a window of the app's own.
  const onAuxClick = (event: MouseEvent) => {
    if (linkOf(event)) event.preventDefault();
  };
  article.addEventListener("click", onClick);
  article.addEventListener("auxclick", onAuxClick);
  return () => {
    article.removeEventListener("click", onClick);
    article.removeEventListener("auxclick", onAuxClick);
  };
}
