import { useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type KeyboardEvent } from "react";
import { filterHeadings, shallowestLevel, type Heading } from "../preview/headings";
import type { ShownPreview } from "../preview/shownPreview";

interface Props {
  preview: ShownPreview;
  // A heading was chosen; the list is then closed by the caller.
  onJump(heading: Heading): void;
  onClose(): void;
}

// Rows are as high as the style sheet's .headingRow, so that a long document's thousands of
// headings cost the page only the rows in view.
export const headingRowHeight = 28;
const rowsAround = 8;

// The document's headings, filtered by what is typed, to jump to one. Escape, or the focus
// leaving the list, closes it; Escape gives the focus back to where it was when it opened.
export function HeadingList({ preview, onJump, onClose }: Props) {
  const headings = useSyncExternalStore(preview.subscribe, preview.headings);
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const [scrollTop, setScrollTop] = useState(0);
  const [focusedBefore] = useState(() => document.activeElement);
  const rows = useRef<HTMLDivElement>(null);
  const shown = useMemo(() => filterHeadings(headings, query), [headings, query]);
  const shallowest = useMemo(() => shallowestLevel(headings), [headings]);
  const chosen = Math.min(active, shown.length - 1);

  const giveFocusBack = () => {
    if (focusedBefore instanceof HTMLElement && focusedBefore.isConnected) focusedBefore.focus({ preventScroll: true });
  };
  const jump = (heading: Heading | undefined) => {
    if (!heading) return;
    giveFocusBack();
    onJump(heading);
  };

  // The chosen row stays in view as the arrow keys move it.
  useLayoutEffect(() => {
    const list = rows.current;
    if (!list || chosen < 0) return;
    const top = chosen * headingRowHeight;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + headingRowHeight > list.scrollTop + list.clientHeight) list.scrollTop = top + headingRowHeight - list.clientHeight;
  }, [chosen]);

  const onKeyDown = (event: KeyboardEvent) => {
    const page = Math.max(1, Math.floor((rows.current?.clientHeight ?? 0) / headingRowHeight) - 1);
    const moves: Record<string, number> = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page };
    if (event.key in moves) {
      event.preventDefault();
      setActive(Math.max(0, Math.min(shown.length - 1, chosen + moves[event.key])));
    } else if (event.key === "Enter") {
      event.preventDefault();
      jump(shown[chosen]);
    } else if (event.key === "Escape") {
      event.preventDefault();
      giveFocusBack();
      onClose();
    }
  };

  const viewHeight = rows.current?.clientHeight || headingRowHeight * 12;
  const first = Math.max(0, Math.floor(scrollTop / headingRowHeight) - rowsAround);
  const last = Math.min(shown.length, Math.ceil((scrollTop + viewHeight) / headingRowHeight) + rowsAround);
  const optionId = (index: number) => `heading-${index}`;

  return (
    <div
      className="headingList"
      role="dialog"
      aria-label="Go to heading"
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) onClose();
      }}
    >
      <input
        className="headingFilter"
        placeholder="Go to heading"
        aria-label="Filter headings"
        role="combobox"
        aria-expanded="true"
        aria-controls="headingRows"
        aria-activedescendant={chosen >= 0 ? optionId(chosen) : undefined}
        autoFocus
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setActive(0);
          if (rows.current) rows.current.scrollTop = 0;
          setScrollTop(0);
        }}
        onKeyDown={onKeyDown}
      />
      {shown.length === 0 ? (
        <p className="headingEmpty">{headings.length === 0 ? "This document has no headings." : "No heading matches."}</p>
      ) : (
        <div
          id="headingRows"
          className="headingRows"
          role="listbox"
          ref={rows}
          onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
        >
          <div
            className="headingRowsInner"
            style={{ paddingTop: first * headingRowHeight, paddingBottom: (shown.length - last) * headingRowHeight }}
          >
            {shown.slice(first, last).map((heading, offset) => {
              const index = first + offset;
              return (
                <div
                  key={heading.block}
                  id={optionId(index)}
                  role="option"
                  aria-selected={index === chosen}
                  className={`headingRow indent${heading.level - shallowest}${index === chosen ? " active" : ""}`}
                  title={heading.text}
                  // The focus stays in the filter box, so the list does not close under the click.
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => jump(heading)}
                >
                  {heading.text || "\u00a0"}
                </div>
              );
            })}
          </div>
        </div>
      )}
    </div>
  );
}
