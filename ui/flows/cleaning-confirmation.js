// The question before a cleaning, with the system folders that may be removed as its first step.

import { backend } from "../common/backend.js";
import { runDialog } from "../common/dialogs.js";
import { $, setText, setVisible } from "../common/dom.js";
import { counted, formatBytes } from "../common/formatters.js";
import { html, render } from "../common/markup.js";

const FOLDER_NOTES = {
  spotlight:
    "Spotlight indexing is turned off for this disk (asks for your password; turn on again with mdutil -i on).",
  fsevents: "macOS stops logging file changes on this disk.",
  trash: "The files in it are deleted for good.",
};

function folderRow({ name, kind, label, bytes, files }) {
  // A trash folder holds files that the user may still want, so removing it takes a tick of their own.
  const isTrash = kind === "trash";
  const size = files === 0 ? "empty" : `${counted(files, "file")} · ${formatBytes(bytes)}`;
  const note = FOLDER_NOTES[kind];
  return html`<label class="check">
    <input type="checkbox" value="${name}" ${!isTrash && "checked"}>
    <span>
      <b>${label}</b> <span class="muted">${name} · ${size}</span>
      ${note && html`<span class="folder-note ${isTrash ? "warn" : "muted"}">${note}</span>`}
    </span>
  </label>`;
}

async function showSystemFolders(disk) {
  const folders = await backend.invoke("system_folders", { mount: disk.mountPoint }).catch(() => []);
  setVisible("confirmFolders", folders.length > 0);
  render($("confirmFolderList"), folders.map(folderRow));
}

async function askConfirm(text) {
  setText("confirmText", text);
  return (await runDialog("confirmDialog")) === "ok";
}

/** Resolves with the names of the system folders to remove, or with null when the user backs out. */
export async function confirmCleaning(disk, method) {
  await showSystemFolders(disk);
  const free = formatBytes(disk.availableBytes);
  const methodName = method[0].toUpperCase() + method.slice(1);
  const agreed = await askConfirm(`Overwrite the ${free} of free space on "${disk.name}" with method ${methodName}.`);
  return agreed ? Array.from($("confirmFolderList").querySelectorAll(":checked"), (box) => box.value) : null;
}
