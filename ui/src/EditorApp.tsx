import { useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { useAutosave } from "./document/autosave/useAutosave";
import { callBackend } from "./backend/callBackend";
import { failureText } from "./backend/failureText";
import * as snippets from "./commands/snippets";
import { useEditingCommands } from "./commands/useEditingCommands";
import { useShortcuts } from "./commands/useShortcuts";
import { HeadingList } from "./components/HeadingList";
import { ShortcutList } from "./components/ShortcutList";
import { Panes } from "./components/Panes";
import { Rail } from "./components/Rail";
import { StatusBar } from "./components/StatusBar";
import { Toolbar } from "./components/Toolbar";
import { TopBar } from "./components/TopBar";
import type { ViewMode } from "./components/ViewModeSwitch";
import { EditorHolder } from "./editor/editorHolder";
import { typedInBurst } from "./editor/typingBursts";
import { useExportCommands } from "./export/useExportCommands";
import { useFileCommands } from "./document/files/useFileCommands";
import { useHandedDocuments } from "./document/files/useHandedDocuments";
import { useLeaving } from "./document/leaving/useLeaving";
import { createWriteQueue } from "./document/writeQueue";
import { createOwnWrites } from "./document/ownWrites";
import { useOutsideChanges } from "./document/outsideChanges/useOutsideChanges";
import { moveFocusBetweenPanes } from "./focus/paneFocus";
import { returningFocus } from "./focus/returnFocus";
import { wrapTabFocus } from "./focus/wrapTabFocus";
import type { LinkCommands } from "./preview/followLinks";
import type { Heading } from "./preview/headings";
import { ShownPreview } from "./preview/shownPreview";
import { readRecentFiles } from "./recent/recentFiles";
import { historyDepths } from "./editor/undoHistory";
import { initialDocumentState, isDirty, documentReducer, shownName } from "./documentState/documentState";
import { useRecentStorage } from "./recent/useRecentStorage";
import type { StartupState } from "./document/startup/startupState";
import { useStartupDocument } from "./document/startup/useStartupDocument";
import { useTheme } from "./theme/useTheme";
import { windowTitle } from "./documentState/windowTitle";

export function EditorApp() {
  const [session, dispatch] = useReducer(documentReducer, undefined, () => initialDocumentState(readRecentFiles()));
  // Commands read the session through this, so that one started from an old render, a
  // timer or a back-end answer still acts on the current document.
  const sessionRef = useRef(session);
  sessionRef.current = session;
  // The editor keeps the text and its history; each change reaches the session as the
  // editor's own text, with how deep the history now is. A key typed in a burst is rendered
  // at once, so that the key's own frame shows its preview too (see PreviewPane).
  const [editor] = useState(
    () =>
      new EditorHolder(session.document.content, session.document.id, (transaction, documentId) => {
        const edited = () =>
          dispatch({ type: "edited", documentId, content: transaction.newDoc, ...historyDepths(transaction.state) });
        if (typedInBurst(transaction.newDoc)) flushSync(edited);
        else edited();
      }),
  );
  const [writes] = useState(createWriteQueue);
  const [ownWrites] = useState(createOwnWrites);
  const [startup, setStartup] = useState<StartupState>({ phase: "pending" });
  const [viewMode, setViewMode] = useState<ViewMode>("split");
  const [recentFilter, setRecentFilter] = useState("");
  const [theme, toggleTheme] = useTheme();
  const [exportMenuOpen, setExportMenuOpen] = useState(false);
  const [preview] = useState(() => new ShownPreview());
  const [headingsOpen, setHeadingsOpen] = useState(false);
  const [shortcutListOpen, setShortcutListOpen] = useState(false);

  const { document } = session;
  const dirty = isDirty(session);
  useLayoutEffect(() => editor.follow(document.id, document.content), [editor, document.id, document.content]);
  // The page opens ready for typing.
  useEffect(() => editor.focus(), [editor]);
  const editing = useEditingCommands(editor);
  const autosave = useAutosave(document, dirty, startup, dispatch, writes, ownWrites);
  const leaving = useLeaving(sessionRef, autosave, writes);
  const files = useFileCommands(sessionRef, dispatch, writes, ownWrites, leaving);
  const exports = useExportCommands(sessionRef, dispatch);
  // What the rail starts, a dialog among them, gives the editor the focus back when done.
  const focusEditor = useMemo(() => () => editor.focus(), [editor]);
  const railFiles = useMemo(() => returningFocus(files, focusEditor), [files, focusEditor]);
  const exportItems = useMemo(() => {
    const { print, exportHtml, exportPdf, exportWord, exportOpenDocument, exportEpub } = returningFocus(
      exports,
      focusEditor,
    );
    return [
      { label: "Print…", run: print },
      { label: "Export as HTML…", run: exportHtml },
      { label: "Export as PDF…", run: exportPdf },
      { label: "Export as Word…", run: exportWord },
      { label: "Export as OpenDocument…", run: exportOpenDocument },
      { label: "Export as EPUB…", run: exportEpub },
    ];
  }, [exports, focusEditor]);
  useEffect(() => wrapTabFocus(window.document), []);
  const shortcuts = useMemo(
    () => ({
      save: files.save,
      saveAs: files.saveAs,
      // As the window's close button: the shell lets the page keep unsaved words first.
      close: () =>
        void callBackend((backend) => backend.Quit()).catch((failure) =>
          dispatch({ type: "notice", text: failureText(failure) }),
        ),
      undo: editing.undo,
      redo: editing.redo,
      open: files.openWithDialog,
      new: files.newDocument,
      bold: () => editing.wrap(...snippets.bold),
      italic: () => editing.wrap(...snippets.italic),
      find: editing.find,
      replace: editing.replace,
      print: exports.print,
      exportMenu: () => setExportMenuOpen(true),
      headings: () => setHeadingsOpen(true),
      nextPane: () => moveFocusBetweenPanes(window.document, 1),
      previousPane: () => moveFocusBetweenPanes(window.document, -1),
      shortcutList: () => setShortcutListOpen(true),
    }),
    [files, editing, exports],
  );
  // The entry and its button are gone: the editor takes the focus.
  const forgetRecent = useMemo(
    () => (path: string) => {
      dispatch({ type: "forgetRecent", path });
      editor.focus();
    },
    [editor],
  );
  const closeShortcutList = useMemo(() => () => setShortcutListOpen(false), []);
  const headingList = useMemo(
    () => ({
      onJump: (heading: Heading) => {
        setHeadingsOpen(false);
        editor.goToLine(heading.line);
        editor.focus();
        preview.reveal(heading.block);
      },
      onClose: () => setHeadingsOpen(false),
    }),
    [editor, preview],
  );

  // A link to another Markdown file opens it as the recent-files list does.
  const links = useMemo<LinkCommands>(
    () => ({
      // The link is gone with the document it was in: the editor takes the focus.
      openDocument: (path) => void railFiles.openRecent(path),
      openFile: (path) =>
        void callBackend((backend) => backend.OpenLinkedFile(path)).catch((failure) =>
          dispatch({ type: "notice", text: failureText(failure) }),
        ),
      notice: (text) => dispatch({ type: "notice", text }),
    }),
    [railFiles],
  );

  const rename = useMemo(
    () => ({
      onStartRename: () => dispatch({ type: "startRename" }),
      onRenameTextChange: (text: string) => dispatch({ type: "renameText", text }),
      onCommitRename: () => dispatch({ type: "commitRename" }),
      onCancelRename: () => dispatch({ type: "cancelRename" }),
    }),
    [],
  );

  useStartupDocument(dispatch, sessionRef, setStartup);
  useHandedDocuments(dispatch, files.showDocument);
  useOutsideChanges(document.path, sessionRef, dispatch, editor, writes, ownWrites);
  useShortcuts(shortcuts);
  useRecentStorage(session.recentFiles);

  const title = windowTitle(document, dirty);
  // The shells show the page's title as the window's.
  useEffect(() => {
    window.document.title = title;
  }, [title]);

  const name = shownName(document);
  return (
    <main className="app">
      <Rail
        shownName={name}
        dirty={dirty}
        recentFiles={session.recentFiles}
        missingRecent={session.missingRecent}
        onForgetRecent={forgetRecent}
        recentFilter={recentFilter}
        onRecentFilterChange={setRecentFilter}
        files={railFiles}
        exportItems={exportItems}
        exportMenuOpen={exportMenuOpen}
        onExportMenuOpenChange={setExportMenuOpen}
      />
      <section className="workspace">
        <TopBar
          shownName={name}
          path={document.path}
          isRenaming={session.isRenaming}
          renameText={session.renameText}
          {...rename}
          viewMode={viewMode}
          onViewModeChange={setViewMode}
          theme={theme}
          onToggleTheme={toggleTheme}
        />
        <Toolbar commands={editing} canUndo={session.undoDepth > 0} canRedo={session.redoDepth > 0} />
        <Panes
          viewMode={viewMode}
          content={document.content}
          documentPath={document.path}
          editor={editor}
          preview={preview}
          headingsWanted={headingsOpen}
          links={links}
        />
        <StatusBar dirty={dirty} content={document.content} notice={session.notice} editor={editor} />
        {headingsOpen && <HeadingList preview={preview} {...headingList} />}
        {shortcutListOpen && <ShortcutList onClose={closeShortcutList} />}
      </section>
    </main>
  );
}
