import type { Text } from "@codemirror/state";
import { EditorPane } from "../editor/EditorPane";
import type { EditorHolder } from "../editor/editorHolder";
import type { LinkCommands } from "../preview/followLinks";
import type { ShownPreview } from "../preview/shownPreview";
import { PreviewPane } from "../preview/PreviewPane";
import type { ViewMode } from "./ViewModeSwitch";

interface Props {
  viewMode: ViewMode;
  content: Text;
  documentPath: string;
  editor: EditorHolder;
  preview: ShownPreview;
  // Whether the heading list is open, which reads the preview's blocks in every view mode.
  headingsWanted: boolean;
  links: LinkCommands;
}

export function Panes({ viewMode, content, documentPath, editor, preview, headingsWanted, links }: Props) {
  return (
    <div className={`panes ${viewMode}`}>
      {viewMode !== "preview" && <EditorPane editor={editor} />}
      <PreviewPane
        content={content}
        shown={viewMode !== "edit"}
        besideEditor={viewMode === "split"}
        documentPath={documentPath}
        preview={preview}
        wanted={headingsWanted}
        links={links}
      />
    </div>
  );
}
