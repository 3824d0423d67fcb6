// How many "._" files a disk holds. Counting walks the whole disk, so it is done once, and nothing waits for it.

import { backend } from "../common/backend.js";
import { $, setVisible } from "../common/dom.js";
import { counted, formatBytes } from "../common/formatters.js";
import { html, render } from "../common/markup.js";
import { cleaningShown, currentDisk, isCurrentDisk, state } from "../common/state.js";

/** By mount point, the request that was sent last. */
const latestCounts = new Map();

async function countDotFiles(mount) {
  state.dots.set(mount, undefined);
  const request = backend.invoke("count_dot_files", { mount }).catch(() => null);
  latestCounts.set(mount, request);
  const answer = await request;

  // A count that was forgotten while it ran describes the disk as it was before, say, its formatting.
  if (!state.dots.has(mount) || latestCounts.get(mount) !== request) return;
  state.dots.set(mount, answer);
  if (isCurrentDisk(mount)) showDotFiles(currentDisk());
}

/** Draws the box, and starts the count of a disk that has none. */
export function showDotFiles(disk) {
  if (!state.dots.has(disk.mountPoint)) countDotFiles(disk.mountPoint);
  const dots = state.dots.get(disk.mountPoint);
  const shown = dots?.count > 0 && !cleaningShown();
  setVisible("dotBox", shown);
  if (!shown) return;

  render(
    $("dotBox"),
    html`<p class="dot-text">
        <b>${dots.truncated && "At least "}${counted(dots.count, 'macOS "._" file')} (${formatBytes(dots.bytes)})</b>
        Hidden helper files a Mac leaves next to every file it copies to this disk.
        On Windows, Linux, TVs and car radios they show up as extra, broken files.
      </p>
      <button id="dotCleanBtn" class="secondary small" type="button">Remove ._ files</button>`,
  );
  $("dotCleanBtn").disabled = state.scanning || state.formatting;
}
