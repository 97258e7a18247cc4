import { callBackend } from "../backend/callBackend";
import type { FileFacts } from "../backend/documentRecord";
import type { OutsideChange } from "../session/sessionReducer";
import { sameVersion, type OwnWrites } from "./ownWrites";

/** Looks at the file before the page writes over it: the change another program made, or
 *  undefined when the file is still the version the page read or wrote (or the page knows no
 *  version to compare with). Catches what the back end's watcher missed. */
export async function outsideChangeBefore(
  path: string,
  known: FileFacts | undefined,
  ownWrites: OwnWrites,
): Promise<OutsideChange | undefined> {
  if (!known) return undefined;
  const facts = await callBackend((backend) => backend.ExamineMarkdownPath(path));
  if (!facts) return "gone";
  return sameVersion(facts, known) || sameVersion(facts, ownWrites.latest(path)) ? undefined : "changed";
}
