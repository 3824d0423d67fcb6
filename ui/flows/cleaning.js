// Cleaning the free space: the method, the start, the stop and the job's events.

import { backend, passOver, send } from "../common/backend.js";
import { runDialog } from "../common/dialogs.js";
import { $, oneAtATime, setMessage, setText, showFailure } from "../common/dom.js";
import { counted, formatBytes, formatDuration, joinPresent } from "../common/formatters.js";
import { PASSES, patternOf } from "../common/passes.js";
import { currentDisk, forgetDisk, isCurrentDisk, state } from "../common/state.js";
import { drawChart } from "../views/chart.js";
import {
  showCleaningComplete,
  showCleaningProgress,
  showCleaningStarted,
  showStep,
} from "../views/cleaning-progress.js";
import { showDisk } from "../views/disk-view.js";
import { loadStats } from "../views/footer.js";
import { updateStartButton } from "../views/locks.js";
import { confirmCleaning } from "./cleaning-confirmation.js";
import { reloadDisks, requireStillMounted, selectDisk } from "./disks.js";

const METHOD_HINTS = {
  fast: "One pass with zeros. Enough for SSDs and for almost every situation.",
  safer: "Three passes (00, FF, 00). For hard disks with sensitive data.",
  safest: "Seven alternating passes. Takes about seven times longer; mainly useful for older hard disks.",
};

const PERMISSION_NOTES = {
  windows: "Windows may ask for permission.",
  macos: "macOS may ask for your password.",
  linux: "Linux may ask for your password.",
};

// The job's events name no disk, and the chosen disk need not be the cleaned one: a reload of the list can change it.
let cleanedMount = null;

function selectedMethod() {
  return document.querySelector("input[name=method]:checked").value;
}

function showMethodHint() {
  setText("methodHint", METHOD_HINTS[selectedMethod()]);
}

async function startCleaning() {
  const disk = currentDisk();
  if (!disk) return;
  const method = selectedMethod();
  const remove = await confirmCleaning(disk, method);
  if (!remove) return;

  try {
    await requireStillMounted(disk);
    await backend.invoke("start_cleaning", { mount: disk.mountPoint, method, remove });
  } catch (failure) {
    showFailure(failure);
    return;
  }
  Object.assign(state, { cleaning: true, finishing: false, done: null, progress: null });
  cleanedMount = disk.mountPoint;
  selectDisk(cleanedMount);
  showCleaningStarted();
  setMessage("Cleaning in progress…");
  showDisk();
}

function stopCleaning() {
  send("cancel_cleaning");
  setMessage("Stopping… removing work files.");
}

function onCleanPrepare() {
  showStep("Removing the chosen system folders…");
}

function onCleanNames() {
  showStep("Removing the names of deleted files…");
  setMessage(`Removing the names of deleted files. ${PERMISSION_NOTES[state.info.platform] ?? ""}`);
}

function onProgress(progress) {
  state.progress = progress;
  showCleaningProgress(progress);
  if (isCurrentDisk(cleanedMount)) drawChart(currentDisk(), progress);
}

function summaryOf(result) {
  const { leftBytes, namesRemoved, foldersRemoved, foldersFailed } = result;
  return joinPresent(" ", [
    `${formatBytes(result.cleanedBytes)} of free space overwritten in ${formatDuration(result.elapsedSecs)}.`,
    leftBytes > 0 && `The file system kept ${formatBytes(leftBytes)} for itself; that part could not be overwritten.`,
    // Null, which says nothing, means that the names were not looked at.
    namesRemoved > 0 && `The names of ${counted(namesRemoved, "deleted file")} were removed as well.`,
    namesRemoved === 0 && "No names of deleted files were left.",
    result.namesError,
    foldersRemoved.length > 0 && `Removed before cleaning: ${foldersRemoved.join(", ")}.`,
    foldersFailed.length > 0 && `Not removed: ${foldersFailed.join("; ")}.`,
  ]);
}

function showDone(text) {
  setText("doneText", text);
  return runDialog("doneDialog");
}

/** The chart and the bars keep their end state behind the dialog; the finished view follows when it closes. */
async function presentCompleted(result) {
  state.finishing = true;
  updateStartButton();
  showCleaningComplete(state.progress);
  const summary = summaryOf(result);
  setMessage(`Cleaning complete: ${summary}`, "ok");
  await showDone(summary);

  if (state.progress) state.done = { mount: cleanedMount, pattern: patternOf(state.progress.pass) };
  state.finishing = false;
}

async function onFinished(result) {
  state.cleaning = false;
  forgetDisk(cleanedMount);
  loadStats().catch(passOver);
  if (result.cancelled) {
    state.done = null;
    setMessage(`Cleaning stopped after ${result.passesCompleted} of ${PASSES[result.method]} passes.`);
  } else {
    await presentCompleted(result);
  }
  updateStartButton();
  await reloadDisks();
}

function onFailed(sentence) {
  state.cleaning = false;
  showDisk();
  showFailure(sentence);
  reloadDisks();
}

export const cleaningEvents = {
  "clean-progress": onProgress,
  "clean-finished": onFinished,
  "clean-failed": onFailed,
  "clean-names": onCleanNames,
  "clean-prepare": onCleanPrepare,
};

export function wireCleaning() {
  $("startBtn").addEventListener("click", oneAtATime(startCleaning));
  $("cancelBtn").addEventListener("click", stopCleaning);
  for (const radio of document.getElementsByName("method")) radio.addEventListener("change", showMethodHint);
  showMethodHint();
}
