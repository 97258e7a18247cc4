import { documentStats } from "../session/documentStats";

interface Props {
  dirty: boolean;
  content: string;
  notice: string;
}

export function StatusBar({ dirty, content, notice }: Props) {
  return (
    <footer className="statusbar">
      <span>{dirty ? "Unsaved changes" : "Saved"}</span>
      <span>{documentStats(content)}</span>
      {notice && <span className="notice">{notice}</span>}
    </footer>
  );
}
