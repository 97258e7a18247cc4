import type { Text } from "@codemirror/state";
import { EditorPane } from "../editor/EditorPane";
import type { EditorSession } from "../editor/editorSession";
import { PreviewPane } from "./PreviewPane";
import type { ViewMode } from "./ViewModeSwitch";

interface Props {
  viewMode: ViewMode;
  content: Text;
  documentPath: string;
  editor: EditorSession;
}

export function Panes({ viewMode, content, documentPath, editor }: Props) {
  return (
    <div className={`panes ${viewMode}`}>
      {viewMode !== "preview" && <EditorPane editor={editor} />}
      <PreviewPane
        content={content}
        shown={viewMode !== "edit"}
        besideEditor={viewMode === "split"}
        documentPath={documentPath}
      />
    </div>
  );
}
