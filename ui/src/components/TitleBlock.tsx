import { useEffect, useRef } from "react";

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
  const nameButton = useRef<HTMLButtonElement>(null);
  // Enter or Escape ends the rename from the field: the focus goes back to the name it came
  // from rather than to nowhere. A click elsewhere has put the focus where it wanted.
  const refocus = useRef(false);
  useEffect(() => {
    if (isRenaming || !refocus.current) return;
    refocus.current = false;
    nameButton.current?.focus();
  }, [isRenaming]);
  return (
    <div className="docTitle">
      {isRenaming ? (
        <input
          className="titleInput"
          aria-label="Document name"
          value={renameText}
          autoFocus
          onChange={(event) => props.onRenameTextChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              // The name button takes the focus within this key: it must not also press it.
              event.preventDefault();
              refocus.current = true;
              props.onCommitRename();
            } else if (event.key === "Escape") {
              refocus.current = true;
              props.onCancelRename();
            }
          }}
          onBlur={props.onCommitRename}
        />
      ) : (
        <button type="button" className="titleButton" title="Rename document" ref={nameButton} onClick={props.onStartRename}>
          {shownName}
        </button>
      )}
      <span>{path || "Not saved yet"}</span>
    </div>
  );
}
