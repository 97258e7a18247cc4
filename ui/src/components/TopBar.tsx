import { Moon, Sun } from "lucide-react";
import { memo } from "react";
import { TitleBlock, type TitleBlockProps } from "./TitleBlock";
import { ViewModeSwitch, type ViewMode } from "./ViewModeSwitch";

interface Props extends TitleBlockProps {
  viewMode: ViewMode;
  onViewModeChange(mode: ViewMode): void;
  theme: string;
  onToggleTheme(): void;
}

export const TopBar = memo(function TopBar({ viewMode, onViewModeChange, theme, onToggleTheme, ...title }: Props) {
  const light = theme === "light";
  const ThemeIcon = light ? Moon : Sun;
  return (
    <header className="topbar">
      <TitleBlock {...title} />
      <div className="topActions">
        <ViewModeSwitch value={viewMode} onChange={onViewModeChange} />
        <button
          type="button"
          className="themeToggle"
          title="Toggle theme"
          aria-label="Dark theme"
          aria-pressed={theme === "dark"}
          onClick={onToggleTheme}
        >
          <ThemeIcon size={18} aria-hidden="true" />
          <span>{light ? "Dark" : "Light"}</span>
        </button>
      </div>
    </header>
  );
});
