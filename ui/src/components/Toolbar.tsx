import {
  Bold,
  Braces,
  CodeXml,
  FileText,
  Heading1,
  Heading2,
  Heading3,
  Image,
  Italic,
  Link,
  List,
  ListChecks,
  ListOrdered,
  Minus,
  Quote,
  Redo2,
  ScissorsLineDashed,
  SquareCheckBig,
  Strikethrough,
  Table2,
  Undo2,
  Video,
  type LucideIcon,
} from "lucide-react";
import { memo, type ReactNode } from "react";
import type { EditingCommands } from "../commands/useEditingCommands";
import * as snippets from "../commands/snippets";
import { withKeys, type ShortcutCommand } from "../commands/shortcuts";

interface Tool {
  title: string;
  Icon: LucideIcon;
  run(): void;
  disabled?: boolean;
  // The shortcut that runs the same command, shown in the tooltip.
  shortcut?: ShortcutCommand;
}

interface Props {
  commands: EditingCommands;
  canUndo: boolean;
  canRedo: boolean;
}

function ToolButton({ title, Icon, run, disabled, shortcut }: Tool) {
  return (
    <button
      type="button"
      title={shortcut ? withKeys(title, shortcut) : title}
      aria-label={title}
      onClick={() => run()}
      disabled={disabled}
    >
      <Icon size={16} aria-hidden="true" />
    </button>
  );
}

function ToolGroup({ tools, children }: { tools: Tool[]; children?: ReactNode }) {
  return (
    <div className="toolGroup">
      {children}
      {tools.map((tool) => (
        <ToolButton key={tool.title} {...tool} />
      ))}
    </div>
  );
}

const headingOptions = ["1", "2", "3", "4", "5", "6"];

export const Toolbar = memo(function Toolbar({ commands: c, canUndo, canRedo }: Props) {
  return (
    <div className="toolbar">
      <ToolGroup
        tools={[
          { title: "Heading 1", Icon: Heading1, run: () => c.togglePrefix("# ") },
          { title: "Heading 2", Icon: Heading2, run: () => c.togglePrefix("## ") },
          { title: "Heading 3", Icon: Heading3, run: () => c.togglePrefix("### ") },
        ]}
      >
        {/* Always shows "Text", so the same level can be chosen again at once. */}
        <select className="headingSelect" title="Heading" value="" onChange={(event) => c.applyHeading(event.target.value)}>
          <option value="">Text</option>
          {headingOptions.map((level) => (
            <option key={level} value={level}>{`Heading ${level}`}</option>
          ))}
        </select>
      </ToolGroup>
      <ToolGroup
        tools={[
          { title: "Bold", Icon: Bold, run: () => c.wrap(...snippets.bold), shortcut: "bold" },
          { title: "Italic", Icon: Italic, run: () => c.wrap(...snippets.italic), shortcut: "italic" },
          { title: "Strikethrough", Icon: Strikethrough, run: () => c.wrap(...snippets.strikethrough) },
          { title: "Inline code", Icon: CodeXml, run: c.insertInlineCode },
        ]}
      />
      <ToolGroup
        tools={[
          { title: "Bullet list", Icon: List, run: () => c.togglePrefix("- ") },
          { title: "Numbered list", Icon: ListOrdered, run: () => c.togglePrefix("1. ") },
          { title: "Task item", Icon: SquareCheckBig, run: () => c.togglePrefix("- [ ] ") },
          { title: "Checklist block", Icon: ListChecks, run: c.insertChecklist },
        ]}
      />
      <ToolGroup
        tools={[
          { title: "Quote", Icon: Quote, run: () => c.togglePrefix("> ") },
          { title: "Callout", Icon: Braces, run: c.insertCallout },
          { title: "Code block", Icon: ScissorsLineDashed, run: () => c.wrap(...snippets.codeBlock) },
          { title: "Horizontal rule", Icon: Minus, run: c.insertRule },
        ]}
      />
      <ToolGroup
        tools={[
          { title: "Link", Icon: Link, run: c.insertLink },
          { title: "Reference link definition", Icon: FileText, run: c.insertReferenceLink },
          { title: "Image", Icon: Image, run: c.insertImage },
          { title: "Video", Icon: Video, run: c.insertVideo },
          { title: "Table", Icon: Table2, run: c.insertTable },
        ]}
      />
      <span className="toolbarGap" />
      <ToolGroup
        tools={[
          { title: "Undo", Icon: Undo2, run: c.undo, disabled: !canUndo, shortcut: "undo" },
          { title: "Redo", Icon: Redo2, run: c.redo, disabled: !canRedo, shortcut: "redo" },
        ]}
      />
    </div>
  );
});
