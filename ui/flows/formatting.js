// Formatting a disk. It cannot be interrupted, so its dialog stays open until the native side has answered.

import { backend } from "../common/backend.js";
import { keepOpenWhile } from "../common/dialogs.js";
import { $, oneAtATime, setMessage, setText } from "../common/dom.js";
import { errorText } from "../common/formatters.js";
import { currentDisk, forgetDisk, state } from "../common/state.js";
import { clearDone, showDisk } from "../views/disk-view.js";
import { chosenOption, fillFormatDialog, updateFormatFields } from "../views/format-fields.js";
import { reloadDisks, requireStillMounted, selectDisk } from "./disks.js";

// The disk whose erasure the dialog asks about. The choice behind the dialog can change, so it is not consulted again.
let namedDisk = null;

function updateFormatButtons() {
  setText("formatGo", state.formatting ? "Formatting…" : "Format");
  $("formatGo").disabled = state.formatting || !$("formatConfirm").checked;
  $("formatCancel").disabled = state.formatting;
}

async function openFormatDialog() {
  const disk = currentDisk();
  if (!disk) return;
  const answer = await backend
    .invoke("format_options", { mount: disk.mountPoint })
    .catch((failure) => ({ options: [], reason: errorText(failure) }));

  namedDisk = disk;
  fillFormatDialog(disk, answer);
  setText("formatError", "");
  $("formatConfirm").checked = false;
  updateFormatButtons();
  $("formatDialog").showModal();
}

function setFormatting(formatting) {
  state.formatting = formatting;
  updateFormatButtons();
  showDisk();
}

async function presentFormatted(oldMount, { name, mountPoint }, label) {
  $("formatDialog").close();
  forgetDisk(oldMount);
  clearDone();
  await reloadDisks();
  selectDisk(mountPoint);
  setMessage(
    `"${name}" is formatted as ${label}. The old files can still be recovered from the free space; ` +
      "clean the free space to remove them for good.",
    "ok",
  );
}

async function formatDisk() {
  const disk = namedDisk;
  const { id, label } = chosenOption();
  const request = { mount: disk.mountPoint, fs: id, name: $("formatName").value };
  setText("formatError", "");
  setFormatting(true);
  try {
    await requireStillMounted(disk);
    await presentFormatted(request.mount, await backend.invoke("format_disk", request), label);
  } catch (failure) {
    setText("formatError", errorText(failure));
  } finally {
    setFormatting(false);
  }
}

export function wireFormatting() {
  $("formatBtn").addEventListener("click", oneAtATime(openFormatDialog));
  $("formatFs").addEventListener("change", updateFormatFields);
  $("formatName").addEventListener("input", updateFormatFields);
  $("formatConfirm").addEventListener("change", updateFormatButtons);
  $("formatGo").addEventListener("click", formatDisk);
  keepOpenWhile("formatDialog", () => state.formatting);
}
