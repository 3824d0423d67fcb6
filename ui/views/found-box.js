// The summary of a disk's last search for deleted files.

import { $, setVisible } from "../common/dom.js";
import { counted, formatTotalSize } from "../common/formatters.js";
import { html, render } from "../common/markup.js";
import { busy, cleaningShown, state } from "../common/state.js";

function filesFound({ files }) {
  return html`<p class="found-text">
      <b class="headline">${counted(files.length, "deleted file")} found (${formatTotalSize(files)})</b>
      Choose which files to recover.
    </p>
    <button id="foundShowBtn" class="secondary small" type="button" ${busy() && "disabled"}>
      Show deleted files
    </button>`;
}

function nothingFound({ cancelled }) {
  return html`<p class="found-text"><b>No deleted files found</b> on this disk${cancelled && " (search stopped)"}.</p>`;
}

export function showFoundBox(disk) {
  const search = cleaningShown() ? undefined : state.found.get(disk.mountPoint);
  setVisible("foundBox", search);
  if (search) render($("foundBox"), search.files.length > 0 ? filesFound(search) : nothingFound(search));
}
