// The scan box shows one of three views: the invitation to scan, the running job, or a result.

import { $, setVisible } from "../common/dom.js";
import { formatBytes, joinPresent, percentText, plural } from "../common/formatters.js";
import { html, render } from "../common/markup.js";
import { state } from "../common/state.js";
import { showFoundBox } from "./found-box.js";
import { updateScanButtons } from "./locks.js";

const NO_DEEP_SCAN = html`<p class="scan-sub">
  The deep scan of the free space is available for FAT and exFAT disks (USB sticks and memory cards).
</p>`;

const SCAN_AGAIN = html`<div class="scan-buttons scan-again">
  <button class="secondary small" type="button" data-scan="quick">Quick scan again</button>
  <button class="secondary small" type="button" data-scan="full">Full scan</button>
  <button class="secondary small" type="button" data-scan="find">Find deleted files</button>
</div>`;

function showOnly(viewId) {
  for (const id of ["scanIntro", "scanRunning", "scanResult"]) setVisible(id, id === viewId);
}

// A stopped scan proves nothing about the part that it did not read.
function isClean(result) {
  return result.dataClusters === 0 && !result.cancelled;
}

function cleanReport({ scannedBytes, fileSystem }) {
  return html`<p class="scan-head clean">The free space is clean</p>
    <p class="scan-sub">No remaining data found in ${formatBytes(scannedBytes)} of free space (${fileSystem}).</p>`;
}

function dataReport({ fullScan, estimatedDataBytes, freeBytes, fileStarts, textBytes }) {
  const amount = (bytes) => `${fullScan ? "" : "about "}${formatBytes(bytes)}`;
  const kinds = Object.entries(fileStarts).sort(([, a], [, b]) => b - a);
  const starts = kinds.reduce((sum, [, count]) => sum + count, 0);

  const explanation = joinPresent("", [
    `${percentText(estimatedDataBytes / freeBytes)} of the free space still contains data`,
    starts > 0 && `, including ${starts} ${plural(starts, "recognisable file")}`,
    textBytes > 0 && ", and text such as documents or code",
    ".",
    !fullScan && " Quick scan: a sample of the free space; a full scan gives exact figures.",
  ]);
  const chips = kinds.map(([label, count]) => `${count} × ${label}`);
  if (textBytes > 0) chips.push(`${amount(textBytes)} of text / code`);

  return html`<p class="scan-head found">${amount(estimatedDataBytes)} of deleted data can still be recovered</p>
    <p class="scan-sub">${explanation}</p>
    ${chips.length > 0 && html`<ul class="file-types">${chips.map((chip) => html`<li>${chip}</li>`)}</ul>`}`;
}

function reportOf(result) {
  if (result.cancelled) return html`<p class="scan-head">Scan stopped</p>`;
  return isClean(result) ? cleanReport(result) : dataReport(result);
}

function renderScanResult(result) {
  render($("scanResult"), [reportOf(result), SCAN_AGAIN]);
}

/** Draws the scan box and the found box above it. A scan's result takes the place of the general insight. */
export function showScan(disk) {
  showFoundBox(disk);
  const result = state.scanning ? undefined : state.scans.get(disk.mountPoint);
  setVisible("insight", !state.cleaning && !result);
  if (state.cleaning || disk.readOnly) {
    setVisible("scanBox", false);
    return;
  }

  $("scanBox").className = "scanbox";
  if (!disk.deepScan) {
    render($("scanResult"), NO_DEEP_SCAN);
    showOnly("scanResult");
  } else if (result) {
    $("scanBox").classList.add("result", isClean(result) ? "clean" : "found");
    renderScanResult(result);
    showOnly("scanResult");
  } else {
    showOnly(state.scanning ? "scanRunning" : "scanIntro");
  }
  updateScanButtons();
}

/** Tells that the system's privacy settings keep the disk from being read. The next drawing replaces it. */
export function showPrivacyBox(sentence) {
  render(
    $("scanResult"),
    html`<p class="scan-head found">Full Disk Access needed</p>
      <p class="scan-sub">${sentence}</p>
      <div class="scan-buttons scan-again">
        <button id="privacyBtn" class="secondary small" type="button">Open Privacy settings</button>
        <button id="retryScanBtn" class="secondary small" type="button">Scan again</button>
      </div>`,
  );
  showOnly("scanResult");
}
