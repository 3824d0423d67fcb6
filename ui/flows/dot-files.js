// Removing the "._" files that a Mac leaves on a disk.

import { backend } from "../common/backend.js";
import { $, onClickInside, setMessage, setText, showFailure } from "../common/dom.js";
import { counted, formatBytes, grouped } from "../common/formatters.js";
import { currentDisk, state } from "../common/state.js";
import { reloadDisks } from "./disks.js";

function reportRemoval({ removed, removedBytes, left }) {
  const done = `${counted(removed, '"._" file')} removed (${formatBytes(removedBytes)}).`;
  if (left > 0) setMessage(`${done} ${grouped(left)} could not be removed.`, "error");
  else setMessage(done, "ok");
}

async function cleanDotFiles(disk) {
  $("dotCleanBtn").disabled = true;
  setText("dotCleanBtn", "Removing…");
  await backend.invoke("clean_dot_files", { mount: disk.mountPoint }).then(reportRemoval, showFailure);
  // Also after a failure: some of the files may be gone, and the next drawing counts what is left.
  state.dots.delete(disk.mountPoint);
  await reloadDisks();
}

export function wireDotFiles() {
  onClickInside("dotBox", "#dotCleanBtn", () => cleanDotFiles(currentDisk()));
}
