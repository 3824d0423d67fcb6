// The right panel. It keeps no state of its own: every drawing is made afresh from `state` and the chosen disk.

import { $, setText, setVisible } from "../common/dom.js";
import { formatBytes, grouped, joinPresent } from "../common/formatters.js";
import { html, render } from "../common/markup.js";
import { cleaningShown, currentDisk, state } from "../common/state.js";
import { drawChart } from "./chart.js";
import { showDotFiles } from "./dot-box.js";
import { showInsight } from "./insight.js";
import { updateStartButton } from "./locks.js";
import { showScan } from "./scan-box.js";

function factsOf(disk) {
  // The native side reports 0 for a cluster figure that it could not learn.
  const ifKnown = (figure, format) => (figure ? format(figure) : "—");
  return [
    ["Disk size", formatBytes(disk.totalBytes)],
    ["Free space", formatBytes(disk.availableBytes)],
    ["File system", disk.fileSystem.toUpperCase()],
    ["Type", joinPresent(" · ", [disk.kind, disk.removable && "removable", disk.readOnly && "read-only"])],
    ["Cluster size", ifKnown(disk.blockSize, formatBytes)],
    ["Clusters", ifKnown(disk.totalBlocks, grouped)],
    ["Free clusters", ifKnown(disk.freeBlocks, grouped)],
    [state.info.platform === "windows" ? "Drive" : "Mount point", disk.mountPoint],
  ];
}

/** Redraws the panel for the chosen disk, and applies the locks. */
export function showDisk() {
  const disk = currentDisk();
  setVisible("noDisk", !disk);
  setVisible("diskView", disk);
  updateStartButton();
  if (!disk) return;

  setText("diskTitle", disk.name === disk.mountPoint ? disk.name : `${disk.name}  (${disk.mountPoint})`);
  const facts = factsOf(disk).map(([term, value]) => html`<div><dt>${term}</dt><dd>${value}</dd></div>`);
  render($("diskInfo"), facts);
  showInsight(disk);
  showScan(disk);
  showDotFiles(disk);
  drawChart(disk, cleaningShown() ? state.progress : null);
}

/** Leaves the view of a finished cleaning, unless that cleaning is still under way. */
export function clearDone() {
  if (cleaningShown()) return;
  state.done = null;
  setVisible("progress", false);
}
