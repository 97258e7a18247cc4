import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { keysText, shortcuts } from "../commands/shortcuts";

interface Props {
  onClose(): void;
}

// Every shortcut of the window, from the table the key handling reads. Escape, Close or the
// focus leaving it closes the list; Escape and Close give the focus back to where it was.
export function ShortcutList({ onClose }: Props) {
  const [focusedBefore] = useState(() => document.activeElement);
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => panel.current?.focus(), []);

  const close = () => {
    if (focusedBefore instanceof HTMLElement && focusedBefore.isConnected) focusedBefore.focus({ preventScroll: true });
    onClose();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    close();
  };

  return (
    <div
      className="shortcutList"
      role="dialog"
      aria-label="Keyboard shortcuts"
      tabIndex={-1}
      ref={panel}
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) onClose();
      }}
    >
      <h2>Keyboard shortcuts</h2>
      <table>
        <tbody>
          {shortcuts.map(({ command, does, keys }) => (
            <tr key={command}>
              <th scope="row">{keys.map(keysText).join(", ")}</th>
              <td>{does}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p>The letters follow your keyboard layout.</p>
      <button type="button" onClick={close}>
        Close
      </button>
    </div>
  );
}
