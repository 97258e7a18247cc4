import { afterEach, describe, expect, it } from "vitest";
import { readStored, removeStored } from "./storage";

afterEach(() => window.localStorage.clear());

describe("storage", () => {
  it("reads and removes by logical name", () => {
    window.localStorage.setItem("quillion-draft", "{}");
    expect(readStored("draft")).toBe("{}");
    expect(readStored("theme")).toBeUndefined();
    removeStored("draft");
    expect(window.localStorage.getItem("quillion-draft")).toBeNull();
  });
});
