// How a disk's space is divided, as a pie with its legend. The division follows the job that runs on the disk.

import { $, setText, setVisible } from "../common/dom.js";
import { formatBytes, percentText } from "../common/formatters.js";
import { render } from "../common/markup.js";
import { otherPattern, patternColor, patternOf } from "../common/passes.js";
import { state } from "../common/state.js";
import { pie3d } from "./pie.js";

// What a quick scan is expected to read, until the job has reported its own total.
const QUICK_SAMPLE_BYTES = 256 * 1024 * 1024;

/** The scan or search that reads this disk now, or null. */
function readingOf(disk) {
  return state.scanning && state.scanProgress?.mount === disk.mountPoint ? state.scanProgress : null;
}

function spaceOutsideCleaning(disk, reading) {
  const scanned = Math.min(reading?.scannedBytes ?? 0, disk.availableBytes);
  const used = disk.totalBytes - disk.availableBytes;
  const free = disk.availableBytes - scanned;
  if (state.done?.mount !== disk.mountPoint) return { used, scanned, cleaned: {}, free };
  return { used, scanned, cleaned: { [state.done.pattern]: free }, free: 0 };
}

function spaceDuringCleaning(disk, { pass, passWritten, passTarget }) {
  const used = Math.max(disk.totalBytes - passTarget, 0);
  const written = Math.min(passWritten, passTarget);
  const rest = passTarget - written;
  const cleaned = { [patternOf(pass)]: written };
  if (pass === 1) return { used, scanned: 0, cleaned, free: rest };
  // What this pass has not reached yet still holds the pattern of the pass before.
  return { used, scanned: 0, cleaned: { ...cleaned, [patternOf(pass - 1)]: rest }, free: 0 };
}

function showLegend({ used, scanned, cleaned, free }, total) {
  const rows = { Used: used, Free: free, Cleaned: cleaned["00"], Scanned: scanned, CleanedFf: cleaned.FF };
  for (const [row, bytes = 0] of Object.entries(rows)) {
    setText(`lg${row}`, formatBytes(bytes));
    setText(`pc${row}`, percentText(bytes / total, "<1%"));
  }
}

function showReadingLegend(reading, freeBytes) {
  const sampling = reading !== null && !reading.full;
  setVisible("lgScanRow", reading);
  if (state.finding) setText("lbScanned", "Searched");
  else setText("lbScanned", sampling ? "Scanned (sample)" : "Scanned");

  setVisible("scanNote", sampling);
  if (!sampling) return;
  setText(
    "scanNote",
    `Quick scan: reads a sample of ${formatBytes(reading.totalBytes || QUICK_SAMPLE_BYTES)} spread over the ` +
      `${formatBytes(freeBytes)} of free space, and estimates the rest. A full scan reads everything.`,
  );
}

/** Redraws the chart and its legend. `progress` is the clean-progress record to show, if any. */
export function drawChart(disk, progress) {
  const reading = readingOf(disk);
  const space = progress ? spaceDuringCleaning(disk, progress) : spaceOutsideCleaning(disk, reading);
  const cleanedSlice = (pattern) => ({ value: space.cleaned[pattern] ?? 0, color: patternColor(pattern) });
  const current = patternOf(progress?.pass ?? 1);

  // The slice that is being read or written comes right after the used one, so that it grows clockwise from there.
  const slices = [
    { value: space.used, color: "--used" },
    { value: space.scanned, color: "--scanned" },
    cleanedSlice(current),
    cleanedSlice(otherPattern(current)),
    { value: space.free, color: "--free" },
  ];
  const total = slices.reduce((sum, slice) => sum + slice.value, 0) || 1;
  render($("chart"), pie3d(slices, total));

  showLegend(space, total);
  showReadingLegend(reading, space.scanned + space.free);
  const bothPatterns = progress?.passes > 1;
  setVisible("lgFfRow", bothPatterns);
  setText("lbCleaned", bothPatterns ? "Cleaned · 00" : "Cleaned");
}
