import { Download, FilePlusCorner, FolderOpen, Save, type LucideIcon } from "lucide-react";
import { memo } from "react";
import { ExportMenu, type ExportMenuItem } from "../export/ExportMenu";
import type { FileCommands } from "../document/files/useFileCommands";
import { RecentSection } from "../recent/RecentSection";
import { withKeys, type ShortcutCommand } from "../commands/shortcuts";

interface Props {
  shownName: string;
  dirty: boolean;
  recentFiles: readonly string[];
  missingRecent: readonly string[];
  onForgetRecent(path: string): void;
  recentFilter: string;
  onRecentFilterChange(filter: string): void;
  files: FileCommands;
  exportItems: readonly ExportMenuItem[];
  exportMenuOpen: boolean;
  onExportMenuOpenChange(open: boolean): void;
}

// Memoised, as are the top bar and the toolbar: typing seldom changes their props, and on a
// long document every render a key causes delays the next key.
export const Rail = memo(function Rail({
  shownName,
  dirty,
  recentFiles,
  missingRecent,
  onForgetRecent,
  recentFilter,
  onRecentFilterChange,
  files,
  exportItems,
  exportMenuOpen,
  onExportMenuOpenChange,
}: Props) {
  const fileButtons: { title: string; label: string; Icon: LucideIcon; run(): void; shortcut: ShortcutCommand }[] = [
    { title: "New", label: "New file", Icon: FilePlusCorner, run: files.newDocument, shortcut: "new" },
    { title: "Open", label: "Open file", Icon: FolderOpen, run: files.openWithDialog, shortcut: "open" },
    { title: "Save", label: "Save", Icon: Save, run: files.save, shortcut: "save" },
    { title: "Save as", label: "Save as", Icon: Download, run: files.saveAs, shortcut: "saveAs" },
  ];
  return (
    <aside className="rail">
      <div className="brand">
        <img src="/brand/orvale-logo.svg" alt="" />
        <div>
          <h1>Quillion</h1>
          <span>Editor + preview</span>
        </div>
      </div>
      <div className="sideSection">
        <div className="sectionLabel">File</div>
        <div className="fileActions">
          {fileButtons.map(({ title, label, Icon, run, shortcut }) => (
            <button key={title} type="button" title={withKeys(title, shortcut)} aria-label={title} onClick={() => run()}>
              <Icon size={17} aria-hidden="true" />
              <span>{label}</span>
            </button>
          ))}
          <ExportMenu items={exportItems} open={exportMenuOpen} onOpenChange={onExportMenuOpenChange} />
        </div>
      </div>
      <div className="sideSection documentCard">
        <div className="sectionLabel">Document</div>
        <strong>{shownName}</strong>
        <span>{dirty ? "Unsaved changes" : "Saved"}</span>
      </div>
      <RecentSection
        recentFiles={recentFiles}
        filter={recentFilter}
        onFilterChange={onRecentFilterChange}
        onOpen={files.openRecent}
        missing={missingRecent}
        onForget={onForgetRecent}
      />
    </aside>
  );
});
