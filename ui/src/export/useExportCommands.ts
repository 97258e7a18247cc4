import { useMemo, type Dispatch, type RefObject } from "react";
import { callBackend } from "../backend/callBackend";
import type { ExportFormat } from "../backend/documentRecord";
import { failureText } from "../backend/failureText";
import { lastPathSegment } from "../fileNames/pathSegments";
import { shownName, type SessionAction, type SessionState } from "../session/sessionReducer";
import { exportSuggestion } from "./exportName";
import { renderExport } from "./renderExport";

export interface ExportCommands {
  exportHtml(): Promise<void>;
  exportPdf(): Promise<void>;
}

// Each export renders the text of the moment it was asked for; the notice tells how far it
// got, then where the file went or why none was written.
export function useExportCommands(session: RefObject<SessionState>, dispatch: Dispatch<SessionAction>): ExportCommands {
  return useMemo(() => {
    const notice = (text: string) => dispatch({ type: "notice", text });

    const exportAs = async (format: ExportFormat) => {
      const { document } = session.current;
      const name = shownName(document);
      const text = document.content.toString();
      try {
        const path = await callBackend((backend) =>
          backend.ChooseExportPath(exportSuggestion(document.path, name, format), format),
        );
        if (!path) return;
        const fileName = lastPathSegment(path);
        notice(`Exporting ${fileName}…`);
        let shownPercent = 0;
        const html = await renderExport({ text, documentPath: document.path, documentName: name, exportPath: path }, (share) => {
          const percent = Math.floor(share * 100);
          if (percent === shownPercent) return;
          shownPercent = percent;
          notice(`Exporting ${fileName}… ${percent}%`);
        });
        if (format === "pdf") notice(`Exporting ${fileName}… writing the PDF`);
        await callBackend((backend) => (format === "pdf" ? backend.ExportPdf(path, html) : backend.WriteExportFile(path, html)));
        notice(`Exported ${fileName}`);
      } catch (failure) {
        notice(`Export failed: ${failureText(failure)}`);
      }
    };

    return {
      exportHtml: () => exportAs("html"),
      exportPdf: () => exportAs("pdf"),
    };
  }, [session, dispatch]);
}
