import { useMemo, type Dispatch, type RefObject } from "react";
import { callBackend } from "../backend/callBackend";
import type { ExportFormat, PandocFormat } from "../backend/documentRecord";
import { failureText } from "../backend/failureText";
import { lastPathSegment } from "../fileNames/pathSegments";
import { shownName, type DocumentAction, type DocumentState } from "../documentState/documentState";
import { exportSuggestion } from "./exportName";
import { renderExport } from "./renderExport";

// Shows what is under way at once, then the share done each time it reaches a new percent.
function progressNotice(notice: (text: string) => void, what: string): (share: number) => void {
  notice(what);
  let shownPercent = 0;
  return (share) => {
    const percent = Math.floor(share * 100);
    if (percent === shownPercent) return;
    shownPercent = percent;
    notice(`${what} ${percent}%`);
  };
}

export interface ExportCommands {
  exportHtml(): Promise<void>;
  exportPdf(): Promise<void>;
  exportWord(): Promise<void>;
  exportOpenDocument(): Promise<void>;
  exportEpub(): Promise<void>;
  print(): Promise<void>;
}

// Each export renders the text of the moment it was asked for; the notice tells how far it
// got, then where the file went or why none was written.
export function useExportCommands(session: RefObject<DocumentState>, dispatch: Dispatch<DocumentAction>): ExportCommands {
  return useMemo(() => {
    const notice = (text: string) => dispatch({ type: "notice", text });

    // The steps every export to a file shares: the dialog, then write, which answers the
    // notice that ends it.
    type Target = { path: string; fileName: string; text: string; document: DocumentState["document"]; name: string };
    const exportTo = async (format: ExportFormat | PandocFormat, write: (target: Target) => Promise<string>) => {
      const { document } = session.current;
      const name = shownName(document);
      const text = document.content.toString();
      try {
        const path = await callBackend((backend) =>
          backend.ChooseExportPath(exportSuggestion(document.path, name, format), format),
        );
        if (!path) return;
        notice(await write({ path, fileName: lastPathSegment(path), text, document, name }));
      } catch (failure) {
        notice(`Export failed: ${failureText(failure)}`);
      }
    };

    const exportAs = (format: ExportFormat) =>
      exportTo(format, async ({ path, fileName, text, document, name }) => {
        const html = await renderExport(
          { text, documentPath: document.path, documentName: name, exportPath: path },
          progressNotice(notice, `Exporting ${fileName}…`),
        );
        if (format === "pdf") notice(`Exporting ${fileName}… writing the PDF`);
        await callBackend((backend) => (format === "pdf" ? backend.ExportPdf(path, html) : backend.WriteExportFile(path, html)));
        return `Exported ${fileName}`;
      });

    // pandoc reads the Markdown itself; the notice lists what it could not include.
    const exportWithPandoc = (format: PandocFormat) =>
      exportTo(format, async ({ path, fileName, text, document }) => {
        notice(`Exporting ${fileName}…`);
        const warnings = await callBackend((backend) => backend.ExportWithPandoc(path, format, text, document.path));
        return warnings.length === 0 ? `Exported ${fileName}` : `Exported ${fileName}, but: ${warnings.join("; ")}`;
      });

    const print = async () => {
      const { document } = session.current;
      const name = shownName(document);
      try {
        const html = await renderExport(
          { text: document.content.toString(), documentPath: document.path, documentName: name, exportPath: document.path },
          progressNotice(notice, `Preparing ${name} for printing…`),
        );
        notice("");
        if (await callBackend((backend) => backend.PrintDocument(document.path, html))) notice(`Printed ${name}`);
      } catch (failure) {
        notice(`Printing failed: ${failureText(failure)}`);
      }
    };

    return {
      print,
      exportHtml: () => exportAs("html"),
      exportPdf: () => exportAs("pdf"),
      exportWord: () => exportWithPandoc("docx"),
      exportOpenDocument: () => exportWithPandoc("odt"),
      exportEpub: () => exportWithPandoc("epub"),
    };
  }, [session, dispatch]);
}
