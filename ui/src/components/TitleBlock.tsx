export interface TitleBlockProps {
  shownName: string;
  path: string;
  isRenaming: boolean;
  renameText: string;
  onStartRename(): void;
  onRenameTextChange(text: string): void;
  onCommitRename(): void;
  onCancelRename(): void;
}

export function TitleBlock(props: TitleBlockProps) {
  const { shownName, path, isRenaming, renameText } = props;
  return (
    <div className="docTitle">
      {isRenaming ? (
        <input
          className="titleInput"
          value={renameText}
          autoFocus
          onChange={(event) => props.onRenameTextChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") props.onCommitRename();
            else if (event.key === "Escape") props.onCancelRename();
          }}
          onBlur={props.onCommitRename}
        />
      ) : (
        <button type="button" className="titleButton" title="Rename document" onClick={props.onStartRename}>
          {shownName}
        </button>
      )}
      <span>{path || "Not saved yet"}</span>
    </div>
  );
}
