// What a scan and a search have in common: both read a disk's free space, and both report in the scan box.

import { startJob } from "../shared/backend.js";
import { clampPercent, setBar, setMessage, setText, showFailure } from "../shared/dom.js";
import { currentDisk, isCurrentDisk, scanEta, state } from "../shared/state.js";
import { drawChart } from "../views/chart.js";
import { clearDone, showDisk } from "../views/disk-view.js";

const PERMISSION_NOTES = {
  windows: "Windows asks for permission (User Account Control) to read the disk.",
  macos: "macOS asks for your password to read the disk.",
  linux: "Linux may ask for your password to read the disk.",
};

/** Starts a job with `command` and `args`, and shows it under `label`. `full` is false when it reads only a sample. */
export function startReading(command, args, { label, full, finding = false }) {
  const { mount } = args;
  clearDone();
  return startJob(command, args, () => {
    state.scanning = true;
    state.finding = finding;
    state.scanProgress = { mount, full, percent: 0, scannedBytes: 0, totalBytes: 0 };
    // The native side drops its last search when a new one starts.
    if (finding) state.found.delete(mount);

    scanEta.reset();
    setText("scanLabel", label);
    setText("scanPercent", "");
    setBar("barScan", 0);
    setMessage(PERMISSION_NOTES[state.info.platform] ?? "");
    showDisk();
  }).catch(showFailure);
}

/** Shows a progress record in the bar and the chart, with `text` as its figures. */
export function showReadingProgress({ percent, scannedBytes, totalBytes }, text) {
  setText("scanPercent", text);
  setBar("barScan", percent);
  // A page that was reloaded hears the events of a job that it did not start.
  if (!state.scanProgress) return;
  Object.assign(state.scanProgress, { percent: clampPercent(percent), scannedBytes, totalBytes });
  if (isCurrentDisk(state.scanProgress.mount)) drawChart(currentDisk());
}

export function endReading() {
  Object.assign(state, { scanning: false, finding: false, scanProgress: null });
  showDisk();
}
