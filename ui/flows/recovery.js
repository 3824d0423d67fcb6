// The recovery dialog: it lists a search's files, and copies the ticked ones into a folder of the user's choice.

import { backend, send } from "../common/backend.js";
import { keepOpenWhile } from "../common/dialogs.js";
import { $, oneAtATime, setBar, setMessageLine, setText, setVisible } from "../common/dom.js";
import { counted, errorText, formatBytes, formatTotalSize, grouped, joinPresent } from "../common/formatters.js";
import { currentDisk, recoverEta, state } from "../common/state.js";
import { updateStartButton } from "../views/locks.js";
import { renderRecoverRows, selectedFiles, updateRecoverSelection, wireRecoveryList } from "../views/recovery-list.js";

const OPEN_FOLDER_LABELS = { windows: "Show in Explorer", macos: "Show in Finder" };
const MAX_FAILURES_LISTED = 3;

// The ids in the list mean something only on this disk, whichever disk is chosen behind the dialog by now.
let searchedMount = null;

function summaryOf({ files, cancelled, truncated }) {
  if (files.length === 0) return "No deleted files were found.";
  const good = files.filter((file) => file.chance === "good").length;
  return joinPresent(" · ", [
    `${grouped(files.length)} files`,
    formatTotalSize(files),
    `${grouped(good)} with a good chance of recovery`,
    cancelled && "search stopped early",
    truncated && "list limited to the first 20,000",
  ]);
}

function noteOf({ files, fileSystem }) {
  const lostLetters = files.some((file) => file.foundBy === "name" && file.name.startsWith("_"));
  const nameless = files.some((file) => file.foundBy === "content");
  return joinPresent(" ", [
    "Save recovered files on another disk; the folder you choose gets a new subfolder.",
    lostLetters && `On ${fileSystem} the first letter of short file names is lost; it is shown as "_".`,
    nameless && "Files found by their content have no original name or folder.",
  ]);
}

function outcomeOf({ recovered, recoveredBytes, folder, failed }) {
  const listed = failed.slice(0, MAX_FAILURES_LISTED).join("; ");
  return joinPresent(" ", [
    `${counted(recovered, "file")} recovered (${formatBytes(recoveredBytes)}) in "${folder}".`,
    failed.length > 0 && `${failed.length} could not be recovered: ${listed}`,
    failed.length > MAX_FAILURES_LISTED && "…",
  ]);
}

function clearOutcome() {
  setMessageLine("recMessage", "");
  setVisible("recOpen", false);
}

function showRecoverFailure(failure) {
  setMessageLine("recMessage", errorText(failure), "error");
}

/** Opens the dialog on the last search of the chosen disk, if there is one. */
export function openRecoverDialog() {
  const disk = currentDisk();
  const search = state.found.get(disk?.mountPoint);
  if (!search) return;

  searchedMount = disk.mountPoint;
  state.recFiles = search.files;
  state.recFolder = null;
  setText("recTitle", `Deleted files on "${disk.name}"`);
  setText("recSummary", summaryOf(search));
  setText("recNote", noteOf(search));
  setVisible("recProgress", false);
  clearOutcome();
  $("recFilter").value = "all";
  renderRecoverRows();
  $("recoverDialog").showModal();
}

function setRecovering(recovering) {
  state.recovering = recovering;
  setVisible("recStop", recovering);
  $("recClose").disabled = recovering;
  updateRecoverSelection();
  updateStartButton();
}

function showRecoverProgress(label, figures, percent) {
  setText("recProgLabel", label);
  setText("recProgPct", figures);
  setBar("recBar", percent);
}

function beginRecover() {
  recoverEta.reset();
  clearOutcome();
  showRecoverProgress("Recovering…", "", 0);
  setVisible("recProgress", true);
  setRecovering(true);
  // The dialog can be closed until the job has started, but it holds the only Stop button.
  if (!$("recoverDialog").open) $("recoverDialog").showModal();
}

async function recoverSelected() {
  const mount = searchedMount;
  const ids = selectedFiles().map((file) => file.id);
  try {
    const dest = await backend.invoke("choose_folder");
    if (!dest) return;
    await backend.invoke("recover_files", { mount, ids, dest });
    beginRecover();
  } catch (failure) {
    showRecoverFailure(failure);
  }
}

function onRecoverProgress({ doneFiles, totalFiles, doneBytes, totalBytes, percent }) {
  const label = `Recovering file ${Math.min(doneFiles + 1, totalFiles)} of ${totalFiles}`;
  const amount = `${formatBytes(doneBytes)} of ${formatBytes(totalBytes)}`;
  showRecoverProgress(label, joinPresent(" · ", [amount, recoverEta.text(doneBytes, totalBytes)]), percent);
}

function endRecover() {
  setRecovering(false);
}

function onRecoverFinished(result) {
  endRecover();
  setBar("recBar", 100);
  setText("recProgLabel", result.cancelled ? "Stopped" : "Done");
  setMessageLine("recMessage", outcomeOf(result), result.failed.length > 0 ? "error" : "ok");
  state.recFolder = result.folder;
  setText("recOpen", OPEN_FOLDER_LABELS[state.info.platform] ?? "Show folder");
  setVisible("recOpen", true);
}

function onRecoverFailed(sentence) {
  endRecover();
  setVisible("recProgress", false);
  showRecoverFailure(sentence);
}

export const recoveryEvents = {
  "recover-progress": onRecoverProgress,
  "recover-finished": onRecoverFinished,
  "recover-failed": onRecoverFailed,
};

export function wireRecovery() {
  wireRecoveryList();
  $("recGo").addEventListener("click", oneAtATime(recoverSelected));
  // A recovery runs in the slot of the scan, and stops by the same command.
  $("recStop").addEventListener("click", () => send("cancel_scan"));
  $("recOpen").addEventListener("click", () => {
    if (state.recFolder) send("open_folder", { path: state.recFolder });
  });
  keepOpenWhile("recoverDialog", () => state.recovering);
}
