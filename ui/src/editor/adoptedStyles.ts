import { StyleModule } from "style-mod";

// The editor's library mounts its styles into a document as an inline <style> element,
// which the page's Content-Security-Policy refuses (no 'unsafe-inline'). A constructed
// style sheet adopted by the document is not subject to that policy, and the library
// already uses one inside shadow roots; this does the same for the document. Remove it
// once style-mod adopts a sheet for documents as well.
const mountIntoRoot = StyleModule.mount;
const sheets = new WeakMap<Document, { sheet: CSSStyleSheet; modules: StyleModule[] }>();

function adoptInto(document: Document, modules: readonly StyleModule[]): void {
  let adopted = sheets.get(document);
  if (!adopted) {
    adopted = { sheet: new CSSStyleSheet(), modules: [] };
    sheets.set(document, adopted);
    document.adoptedStyleSheets = [adopted.sheet, ...document.adoptedStyleSheets];
  }
  // Later modules take precedence, as with the library's own mounting.
  const order = [...adopted.modules.filter((module) => !modules.includes(module)), ...modules];
  if (order.length === adopted.modules.length && order.every((module, i) => module === adopted.modules[i])) return;
  adopted.modules = order;
  adopted.sheet.replaceSync(order.map((module) => module.getRules()).join("\n"));
}

StyleModule.mount = (root, modules, options) => {
  const list = Array.isArray(modules) ? modules : [modules];
  if (root instanceof Document && "adoptedStyleSheets" in root && typeof CSSStyleSheet === "function") {
    adoptInto(root, list);
  } else {
    mountIntoRoot(root, modules, options);
  }
};
