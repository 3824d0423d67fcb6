// The quick and the full scan of a disk's free space.

import { backend, send } from "../common/backend.js";
import { $, onClickInside, setMessage, showFailure } from "../common/dom.js";
import { formatBytes, joinPresent } from "../common/formatters.js";
import { currentDisk, scanEta, state } from "../common/state.js";
import { showPrivacyBox } from "../views/scan-box.js";
import { endReading, showReadingProgress, startReading } from "./reading.js";

function startScan(full) {
  const label = full ? "Full scan of the free space…" : "Quick scan: reading a sample spread over the free space…";
  return startReading("scan_disk", { mount: currentDisk().mountPoint, full }, { label, full });
}

function onScanProgress(progress) {
  const { scannedBytes, totalBytes, percent } = progress;
  // Data is coming in, so the note about the permission has done its work.
  if (scannedBytes > 0) setMessage("");
  const amount =
    state.scanProgress?.full === false
      ? `${formatBytes(scannedBytes)} of a ${formatBytes(totalBytes)} sample`
      : `${Math.round(percent)}% · ${formatBytes(scannedBytes)}`;
  showReadingProgress(progress, joinPresent(" · ", [amount, scanEta.text(scannedBytes, totalBytes)]));
}

function onScanFinished({ mount, result }) {
  state.scans.set(mount, result);
  setMessage("");
  endReading();
}

/** Ends a scan or a search that failed. */
export function onScanFailed(sentence) {
  endReading();
  if (sentence.includes("Full Disk Access")) {
    setMessage("");
    showPrivacyBox(sentence);
  } else {
    showFailure(sentence);
  }
}

export const scanEvents = {
  "scan-progress": onScanProgress,
  "scan-finished": onScanFinished,
  "scan-failed": onScanFailed,
};

export function wireScan() {
  onClickInside("scanBox", "#quickScanBtn, #retryScanBtn, [data-scan=quick]", () => startScan(false));
  onClickInside("scanBox", "#fullScanBtn, [data-scan=full]", () => startScan(true));
  onClickInside("scanBox", "#privacyBtn", () => backend.invoke("open_privacy_settings").catch(showFailure));
  $("cancelScanBtn").addEventListener("click", () => send("cancel_scan"));
}
