// Serves the built page on loopback the way the desktop shell does: only its own files,
// under the same Content-Security-Policy, so anything the policy forbids shows up here.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

// The same policy as the desktop shell's page server.
export const contentSecurityPolicy =
  "default-src 'self'; script-src 'self'; " +
  "style-src 'self' 'unsafe-hashes' 'sha256-De7agAeYqm6ANIVvRRW6HFWi52AJW8inhFE0gSdgXnI=' " +
  "'sha256-kFAIUwypIt04FgLyVU63Lcmp2AQimPh/TdYjy04Flxs=' " +
  "'sha256-XzJlZKVo+ff9ozww9Sr2p/2TbJXITZuaWMZ9p53zN1U='; img-src * data: blob:; " +
  "media-src * data: blob:; font-src 'self' data:; connect-src 'self'; frame-src 'none'; " +
  "object-src 'none'; base-uri 'none'; form-action 'none'";

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
};

export async function serveFolder(root) {
  const server = createServer(async (request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const relative = normalize(urlPath === "/" ? "/index.html" : urlPath);
    try {
      const body = await readFile(join(root, relative));
      response.writeHead(200, {
        "Content-Type": contentTypes[extname(relative)] ?? "application/octet-stream",
        "Content-Security-Policy": contentSecurityPolicy,
      });
      response.end(body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end(`${urlPath} is not part of the built page`);
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
