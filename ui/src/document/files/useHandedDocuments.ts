import { useEffect, type Dispatch } from "react";
import "../../backend/bridgeGlobals";
import type { DocumentRecord } from "../../backend/documentRecord";
import type { DocumentAction } from "../../documentState/documentState";

// Documents the back end hands over while the page runs (a second launch of the program
// naming a file), and its failures to read them.
export function useHandedDocuments(dispatch: Dispatch<DocumentAction>, show: (record: DocumentRecord) => Promise<void>): void {
  useEffect(() => {
    const events = window.bridgeEvents;
    if (typeof events?.subscribe !== "function") return;
    const unsubscribes = [
      events.subscribe("document:opened", (record) => {
        if (record && typeof record === "object") void show(record as DocumentRecord);
      }),
      events.subscribe("document:error", (text) => dispatch({ type: "notice", text: String(text) })),
    ];
    return () => {
      for (const unsubscribe of unsubscribes) unsubscribe();
    };
  }, [dispatch, show]);
}
