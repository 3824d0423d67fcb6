// What a scan and a search have in common: both read a disk's free space, and both report in the scan box.

import { backend } from "../common/backend.js";
import { clampPercent, oneAtATime, setBar, setMessage, setText, showFailure } from "../common/dom.js";
import { currentDisk, isCurrentDisk, scanEta, state } from "../common/state.js";
import { drawChart } from "../views/chart.js";
import { clearDone, showDisk } from "../views/disk-view.js";

const PERMISSION_NOTES = {
  windows: "Windows asks for permission (User Account Control) to read the disk.",
  macos: "macOS asks for your password to read the disk.",
  linux: "Linux may ask for your password to read the disk.",
};

function beginReading(mount, { label, full, finding = false }) {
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
}

/** Starts a job with `command` and `args`, and shows it under `job.label`. `job.full` is false for a mere sample. */
export const startReading = oneAtATime((command, args, job) => {
  clearDone();
  return backend.invoke(command, args).then(() => beginReading(args.mount, job), showFailure);
});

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
