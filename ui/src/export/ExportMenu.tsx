import { FileOutput } from "lucide-react";
import { useEffect, useRef } from "react";
import { withKeys } from "../commands/shortcuts";

export interface ExportMenuItem {
  label: string;
  run(): void;
}

interface Props {
  items: readonly ExportMenuItem[];
  open: boolean;
  onOpenChange(open: boolean): void;
}

// The rail's "Export" button and the small menu under it. Opened, its first item has the
// focus, so that the keyboard shortcut leads straight to a choice; Escape, a click elsewhere
// or a choice closes it.
export function ExportMenu({ items, open, onOpenChange }: Props) {
  const menu = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    menu.current?.querySelector("button")?.focus();
    const closeOutside = (event: PointerEvent) => {
      if (!menu.current?.parentElement?.contains(event.target as Node)) onOpenChange(false);
    };
    window.addEventListener("pointerdown", closeOutside);
    return () => window.removeEventListener("pointerdown", closeOutside);
  }, [open, onOpenChange]);

  return (
    <div className="exportMenu">
      <button
        type="button"
        title={withKeys("Export", "exportMenu")}
        aria-label="Export"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => onOpenChange(!open)}
      >
        <FileOutput size={17} aria-hidden="true" />
        <span>Export</span>
      </button>
      {open && (
        <div
          className="exportMenuItems"
          role="menu"
          aria-label="Export"
          ref={menu}
          onKeyDown={(event) => {
            if (event.key === "Escape") {
              event.stopPropagation();
              // The focused item goes with the menu: the focus returns to the menu's button.
              menu.current?.parentElement?.querySelector("button")?.focus();
              onOpenChange(false);
              return;
            }
            if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
            event.preventDefault();
            const buttons = [...(menu.current?.querySelectorAll("button") ?? [])];
            const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
            const step = event.key === "ArrowDown" ? 1 : -1;
            buttons[(at + step + buttons.length) % buttons.length]?.focus();
          }}
        >
          {items.map(({ label, run }) => (
            <button
              key={label}
              type="button"
              role="menuitem"
              onClick={() => {
                onOpenChange(false);
                run();
              }}
            >
              {label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
