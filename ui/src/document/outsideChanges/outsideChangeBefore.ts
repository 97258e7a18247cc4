import { callBackend } from "../../backend/callBackend";
import { versionOf, type OutsideChange } from "../../documentState/documentState";
import { sameVersion, type OwnWrites } from "../ownWrites";

/** Looks at the file: the change another program made, or undefined when the file is still
 *  the version the page read or wrote (or the page knows no version to compare with).
 *  Catches, on focus, what the back end's watcher missed. */
export async function outsideChangeBefore(
  path: string,
  known: string | undefined,
  ownWrites: OwnWrites,
): Promise<OutsideChange | undefined> {
  if (!known) return undefined;
  const facts = await callBackend((backend) => backend.ExamineMarkdownPath(path));
  if (!facts) return "gone";
  const now = versionOf(facts);
  return sameVersion(now, known) || sameVersion(now, ownWrites.latest(path)) ? undefined : "changed";
}
