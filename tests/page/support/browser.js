// The built page on loopback, under the application's content-security policy, in the machine's Chromium.

import { once } from "node:events";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { delimiter, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const DEFAULT_PAGE_DIR = fileURLToPath(new URL("../../../build/linux/ui", import.meta.url));
export const PAGE_DIR = resolve(process.env.MORVANE_PAGE_DIR || DEFAULT_PAGE_DIR);

export const DEFAULT_WINDOW = { width: 1040, height: 780 };
export const SMALLEST_WINDOW = { width: 860, height: 660 };

const CONTENT_TYPES = {
  "/index.html": "text/html",
  "/styles.css": "text/css",
  "/app.js": "text/javascript",
  "/logo.png": "image/png",
};

// The build writes the policy beside the page, as the program sends it: with the digest of the script it embeds.
const POLICY_FILE = "content-security-policy.txt";

async function servePage() {
  const files = new Map(Object.keys(CONTENT_TYPES).map((path) => [path, readFileSync(join(PAGE_DIR, path))]));
  const policy = readFileSync(join(PAGE_DIR, POLICY_FILE), "utf8");
  const server = createServer(({ url }, response) => {
    if (files.has(url))
      response.writeHead(200, { "Content-Type": CONTENT_TYPES[url], "Content-Security-Policy": policy });
    else response.writeHead(404);
    response.end(files.get(url));
  });
  await once(server.listen(0, "127.0.0.1"), "listening");
  return server;
}

function findChromium() {
  const found = process.env.PATH.split(delimiter)
    .map((folder) => join(folder, "chromium"))
    .find(existsSync);
  if (!found) throw new Error("chromium is not on PATH.");
  return found;
}

/** Starts the server and the browser. Both run until `close()`. */
export async function startBrowser() {
  const executablePath = findChromium();
  const server = await servePage();
  // The server alone must not keep the process alive, should the browser fail to start.
  server.unref();
  // Scroll bars take room in the real window, so they must here too.
  const browser = await chromium.launch({ executablePath, ignoreDefaultArgs: ["--hide-scrollbars"] });
  return {
    url: `http://127.0.0.1:${server.address().port}/index.html`,
    /** An empty tab that shares nothing with the others. Not English, as the page must not follow the system there. */
    newTab: () => browser.newPage({ viewport: DEFAULT_WINDOW, locale: "de-DE" }),
    async close() {
      await browser.close();
      server.close();
    },
  };
}
