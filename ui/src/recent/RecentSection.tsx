import { FileText, Search, X } from "lucide-react";
import { filterRecent } from "./recentFilter";
import { fileNameFromPath } from "../fileNames/fileNameFromPath";

interface Props {
  recentFiles: readonly string[];
  filter: string;
  onFilterChange(filter: string): void;
  onOpen(path: string): void;
  // Entries found gone on disk, and taking one off the list.
  missing: readonly string[];
  onForget(path: string): void;
}

export function RecentSection({ recentFiles, filter, onFilterChange, onOpen, missing, onForget }: Props) {
  const shown = filterRecent(recentFiles, filter);
  return (
    <div className="sideSection recentSection">
      <div className="recentHead">
        <span>Recent</span>
        <Search size={15} aria-hidden="true" />
      </div>
      <input
        type="text"
        className="search"
        placeholder="Filter files"
        value={filter}
        onChange={(event) => onFilterChange(event.target.value)}
      />
      <div className="recentList">
        {shown.length === 0 ? (
          <p>No recent Markdown files yet.</p>
        ) : (
          shown.map((path) => {
            const entry = (
              <button key={path} type="button" title={path} onClick={() => onOpen(path)}>
                <FileText size={16} aria-hidden="true" />
                <span>{fileNameFromPath(path)}</span>
              </button>
            );
            if (!missing.includes(path)) return entry;
            const forget = `Remove ${fileNameFromPath(path)} from Recent`;
            return (
              <div key={path} className="recentEntry missing">
                {entry}
                <button type="button" className="forgetRecent" title={forget} aria-label={forget} onClick={() => onForget(path)}>
                  <X size={14} aria-hidden="true" />
                </button>
              </div>
            );
          })
        )}
      </div>
    </div>
  );
}
