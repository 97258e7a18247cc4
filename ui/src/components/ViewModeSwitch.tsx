import { Columns2, PanelLeftOpen, PanelRightOpen, type LucideIcon } from "lucide-react";

export type ViewMode = "edit" | "split" | "preview";

const entries: { mode: ViewMode; title: string; Icon: LucideIcon }[] = [
  { mode: "edit", title: "Editor", Icon: PanelLeftOpen },
  { mode: "split", title: "Split", Icon: Columns2 },
  { mode: "preview", title: "Preview", Icon: PanelRightOpen },
];

interface Props {
  value: ViewMode;
  onChange(mode: ViewMode): void;
}

export function ViewModeSwitch({ value, onChange }: Props) {
  return (
    <div className="segmented" role="tablist" aria-label="View">
      {entries.map(({ mode, title, Icon }) => (
        <button
          key={mode}
          type="button"
          role="tab"
          aria-selected={mode === value}
          className={mode === value ? "active" : undefined}
          title={title}
          aria-label={title}
          onClick={() => onChange(mode)}
        >
          <Icon size={17} aria-hidden="true" />
        </button>
      ))}
    </div>
  );
}
