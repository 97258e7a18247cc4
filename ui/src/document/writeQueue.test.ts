// @vitest-environment node
import { describe, expect, it } from "vitest";
import { createWriteQueue } from "./writeQueue";

describe("createWriteQueue", () => {
  it("starts a write only after the previous one answered, failures included", async () => {
    const queue = createWriteQueue();
    const log: string[] = [];
    let failFirst!: (reason: string) => void;
    const first = queue.run(() => {
      log.push("first");
      return new Promise<string>((_, reject) => (failFirst = reject));
    });
    const second = queue.run(async () => {
      log.push("second");
      return "two";
    });
    await Promise.resolve();
    expect(log).toEqual(["first"]);
    failFirst("disk full");
    await expect(first).rejects.toBe("disk full");
    await expect(second).resolves.toBe("two");
    expect(log).toEqual(["first", "second"]);
    await queue.idle();
  });
});
