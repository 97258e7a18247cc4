import { describe, expect, it } from "vitest";
import { documentFolder, localMediaAddress, withReloadMark } from "./mediaAddress";

const base = "quillion://local/t0ken/";
const notes = { base, folder: "/home/me/notes" };
const windowsDocs = { base, folder: "C:/Users/Ann/docs" };
const untitled = { base, folder: "" };

describe("localMediaAddress", () => {
  // Addresses as markdown-it hands them over: already percent-encoded.
  it.each([
    ["relative", "img/map.png", notes, `${base}home/me/notes/img/map.png`],
    ["dot-dot into a sibling folder", "../shared/logo.svg", notes, `${base}home/me/shared/logo.svg`],
    ["dot", "./a.png", notes, `${base}home/me/notes/a.png`],
    ["dot-dot past the root stops there", "../../../../x.png", notes, `${base}x.png`],
    ["absolute path", "/home/me/pics/a.jpg", notes, `${base}home/me/pics/a.jpg`],
    ["file: address", "file:///home/me/pics/a.jpg", notes, `${base}home/me/pics/a.jpg`],
    ["file: address of localhost", "file://localhost/srv/a.jpg", notes, `${base}srv/a.jpg`],
    ["file: address of another host", "file://server/share/a.jpg", notes, undefined],
    ["a space, percent-encoded", "my%20pic.png", notes, `${base}home/me/notes/my%20pic.png`],
    ["a non-ASCII name", "%C3%A9t%C3%A9/%E5%9C%B0%E5%9B%B3.png", notes, `${base}home/me/notes/%C3%A9t%C3%A9/%E5%9C%B0%E5%9B%B3.png`],
    ["characters a name may hold", "a'(1)!+&=.png", notes, `${base}home/me/notes/a'(1)!%2B%26%3D.png`],
    ["a query is no part of a file", "a.png?size=2", notes, `${base}home/me/notes/a.png`],
    ["a fragment is kept, for a video's start", "clip.webm?x#t=10", notes, `${base}home/me/notes/clip.webm#t=10`],
    ["an encoded slash", "a%2F..%2F..%2Fb.png", notes, undefined],
    ["an encoded NUL", "a%00.png", notes, undefined],
    ["a broken escape", "a%E0%A4%A.png", notes, undefined],
    ["an encoded backslash outside Windows", "a%5Cb.png", notes, undefined],
    ["http", "http://example.com/a.png", notes, undefined],
    ["https", "https://example.com/a.png", notes, undefined],
    ["data", "data:image/png;base64,iVBOR", notes, undefined],
    ["protocol-relative", "//cdn.example.com/a.png", notes, undefined],
    ["a fragment alone", "#top", notes, undefined],
    ["empty", "", notes, undefined],
    ["relative, in a document without a file", "img/map.png", untitled, undefined],
    ["absolute, in a document without a file", "/srv/a.png", untitled, `${base}srv/a.png`],
    ["relative on Windows", "img/map.png", windowsDocs, `${base}C:/Users/Ann/docs/img/map.png`],
    ["relative with backslashes on Windows", "..%5Cpics%5Ca.png", windowsDocs, `${base}C:/Users/Ann/pics/a.png`],
    ["a drive path, as markdown-it writes it", "D:%5Cpics%5Ca%20b.png", windowsDocs, `${base}D:/pics/a%20b.png`],
    ["a drive path with slashes", "D:/pics/a.png", notes, `${base}D:/pics/a.png`],
    ["from the root, on the document's drive", "/pics/a.png", windowsDocs, `${base}C:/pics/a.png`],
    ["dot-dot stops at the drive", "../../../../a.png", windowsDocs, `${base}C:/a.png`],
    ["file: address of a drive", "file:///C:/pics/a.png", windowsDocs, `${base}C:/pics/a.png`],
  ])("%s: %s", (_case, address, place, expected) => {
    expect(localMediaAddress(address, place)).toBe(expected);
  });

  it("leaves every address as written where the shell serves no media", () => {
    expect(localMediaAddress("img/map.png", undefined)).toBeUndefined();
  });
});

describe("documentFolder", () => {
  it.each([
    ["/home/me/notes/trip.md", "/home/me/notes"],
    ["/trip.md", "/"],
    ["C:\\Users\\Ann\\docs\\trip.md", "C:/Users/Ann/docs"],
    ["", ""],
  ])("%s is in %s", (path, folder) => {
    expect(documentFolder(path)).toBe(folder);
  });
});

describe("withReloadMark", () => {
  it.each([
    [`${base}a.png`, 1, `${base}a.png?reload=1`],
    [`${base}a.png?reload=1`, 2, `${base}a.png?reload=2`],
    [`${base}a.png#x`, 3, `${base}a.png?reload=3#x`],
  ])("%s, round %i: %s", (address, round, expected) => {
    expect(withReloadMark(address, round)).toBe(expected);
  });
});
